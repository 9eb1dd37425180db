// The view port over the Qt window: what frm_RIVO sets on its controls goes
// to the widgets; the window's position and size and the screen's size are
// read in pixels and given in twips (15 twips a pixel).
#pragma once

#include "app/view.h"
#include "ui/qt/qt_window.h"

namespace rivo::qt {

class QtView : public View {
  public:
    explicit QtView(QtWindow& window) : window_(window) {}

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
    QtWindow& window_;
};

}  // namespace rivo::qt
