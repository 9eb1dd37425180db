// The window frm_RIVO drawn by Win32: a fixed-size top-level window whose
// controls are built from the control table (geometry at the screen's DPI,
// captions, colours, fonts, initial state, drawing order) and whose focus
// order is the table's, kept in a list of its own because Win32 would
// otherwise tab in creation order. User clicks, Return or Space on a focused
// button or check box and closing the window go to the WindowInput given;
// changes made by the program never raise a click. It is the program's view:
// what frm_RIVO sets on its controls goes to them, and the window's position
// and size and the screen's size are read in pixels and given in twips at
// the window's DPI.
#pragma once

#include <windows.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/app_window.h"
#include "app/control_table.h"
#include "app/view.h"
#include "ui/win32/win32_controls.h"

namespace rivo::win32 {

class Win32Window : public Wnd, public View {
  public:
    // Builds the window, hidden, at `dpi` (the screen's when 0).
    explicit Win32Window(int dpi = 0);
    ~Win32Window() override;

    // Where the user's clicks and closes go (the program's AppWindow).
    void SetInput(WindowInput* input) { input_ = input; }
    // The window ends the thread's message loop when it is destroyed (the
    // program's window; tests leave it off).
    void SetQuitOnDestroy(bool quit) { quitOnDestroy_ = quit; }

    int Dpi() const { return dpi_; }
    // Shows the window and gives the focus to the first control of the
    // focus order.
    void Show();

    // The wrapper realizing a control; nullptr when there is none.
    Wnd* Control(const ControlId& id) const;
    HWND ControlHandle(const ControlId& id) const;
    // The control a window handle belongs to.
    std::optional<ControlId> IdOf(HWND hwnd) const;

    // --- View ------------------------------------------------------------------
    void SetCaption(const ControlId& id, const std::u16string& caption) override;
    void SetBackColor(const ControlId& id, const Color& color) override;
    void SetValue(const ControlId& id, int16_t value) override;
    using Wnd::SetEnabled;
    void SetEnabled(const ControlId& id, bool enabled) override;
    void SetChosen(const ControlId& id, bool chosen) override;
    void SetWindowEnabled(bool enabled) override;
    // The outer frame counts, as the window system gives it. A negative
    // position (a screen smaller than the window) is applied as it is.
    float WindowLeft() override;
    float WindowTop() override;
    void SetWindowLeft(float twips) override;
    void SetWindowTop(float twips) override;
    float WindowWidth() override;
    float WindowHeight() override;
    float ScreenWidth() override;
    float ScreenHeight() override;

    // Whether a choice button is its row's chosen choice.
    bool Chosen(const ControlId& id) const;
    // The colour a control's background shows: its own, or for a label that
    // lets what is under it show through, that colour.
    std::optional<COLORREF> ShownBackColor(const ControlId& id) const;

    // The focus order: the next control that can take the focus after (or
    // before) `from`, skipping disabled ones, wrapping around.
    HWND NextInFocusOrder(HWND from, bool backwards) const;
    // Takes Tab and Shift+Tab for the window's own focus order, and Return
    // (keypad Enter too) on a focused button or check box, which presses it
    // as Space does; true when `msg` was handled and must not be dispatched.
    bool PreTranslate(const MSG& msg);

  protected:
    LRESULT OnMessage(UINT msg, WPARAM wp, LPARAM lp) override;

  private:
    struct Entry {
        const ControlSpec* control = nullptr;
        std::unique_ptr<Wnd> wnd;
        // The same control by its own type, where the window sets what only
        // that type has.
        Label* label = nullptr;
        ColorButton* button = nullptr;
        CheckBox* checkBox = nullptr;
    };

    void Build();
    void MakeControl(const ControlSpec& row, HWND container, int commandId);
    void Clicked(const ControlId& id);
    void ApplyDrawingOrder();
    HFONT FontFor(const FontSpec& font);
    // Labels that let their container show through take the colour of what
    // lies under them: the latest-drawn opaque sibling covering them, else
    // the container's back colour.
    void ResolveSeeThroughLabels();
    COLORREF UnderlyingColor(const ControlSpec& label) const;
    COLORREF BackOf(const std::u16string& containerName) const;
    RECT Frame() const;
    float Twips(int pixels) const;
    Entry* Find(const ControlId& id);
    const Entry* Find(const ControlId& id) const;

    int dpi_;
    WindowInput* input_ = nullptr;
    std::vector<Entry> entries_;  // in table order
    std::vector<HWND> focusOrder_;
    std::map<std::u16string, HFONT> fonts_;
    std::map<ControlId, Color> backColors_;
    COLORREF windowBack_ = 0;
    HBRUSH windowBrush_ = nullptr;
    HWND savedFocus_ = nullptr;  // the control that had the focus when the window lost it
    bool quitOnDestroy_ = false;
};

}  // namespace rivo::win32
