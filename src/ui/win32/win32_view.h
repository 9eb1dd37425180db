// The view port over the Win32 window: what frm_RIVO sets on its controls
// goes to them; the window's position and size and the screen's size are
// read in pixels and given in twips at the window's DPI.
#pragma once

#include "app/view.h"
#include "ui/win32/win32_window.h"

namespace rivo::win32 {

class Win32View : public View {
  public:
    explicit Win32View(Win32Window& window) : window_(window) {}

    void SetCaption(const ControlId& id, const std::u16string& caption) override;
    void SetBackColor(const ControlId& id, const Color& color) override;
    void SetValue(const ControlId& id, int16_t value) override;
    void SetEnabled(const ControlId& id, bool enabled) override;
    void SetChosen(const ControlId& id, bool chosen) override;
    void SetWindowEnabled(bool enabled) override;

    float WindowLeft() override;
    float WindowTop() override;
    void SetWindowLeft(float twips) override;
    void SetWindowTop(float twips) override;
    float WindowWidth() override;
    float WindowHeight() override;

    float ScreenWidth() override;
    float ScreenHeight() override;

  private:
    RECT Frame() const;
    float Twips(int pixels) const;

    Win32Window& window_;
};

}  // namespace rivo::win32
