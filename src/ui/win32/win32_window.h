// The window frm_RIVO drawn by Win32: a fixed-size top-level window whose
// controls are built from the control table (geometry at the screen's DPI,
// captions, colours, fonts, initial state, drawing order) and whose focus
// order is the table's, kept in a list of its own because Win32 would
// otherwise tab in creation order. User clicks and closing the window are
// passed to the handlers given; changes made by the program never raise a
// click.
#pragma once

#include <windows.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/control_table.h"
#include "ui/win32/win32_controls.h"

namespace rivo::win32 {

class Win32Window : public Wnd {
  public:
    struct Handlers {
        // A user click on a push button or check box (a check box has already
        // toggled its own value).
        std::function<void(const ControlId&)> click;
        // The window is being closed through the window system: runs the
        // unload step; false refuses the close.
        std::function<bool()> close;
    };

    // Builds the window, hidden, at `dpi` (the screen's when 0).
    explicit Win32Window(int dpi = 0);
    ~Win32Window() override;

    void SetHandlers(Handlers handlers) { handlers_ = std::move(handlers); }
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

    void SetCaption(const ControlId& id, const std::u16string& caption);
    void SetBackColor(const ControlId& id, const Color& color);
    void SetValue(const ControlId& id, int16_t value);
    void SetControlEnabled(const ControlId& id, bool enabled);
    // The colour a control's background shows: its own, or for a label that
    // lets what is under it show through, that colour.
    std::optional<COLORREF> ShownBackColor(const ControlId& id) const;

    // The focus order: the next control that can take the focus after (or
    // before) `from`, skipping disabled ones, wrapping around.
    HWND NextInFocusOrder(HWND from, bool backwards) const;
    // Takes Tab and Shift+Tab for the window's own focus order; true when
    // `msg` was handled and must not be dispatched.
    bool PreTranslate(const MSG& msg);

    void MarkUnloaded();
    bool Unloaded() const { return unloaded_; }
    std::optional<int> EndedWith() const { return endedWith_; }

  protected:
    LRESULT OnMessage(UINT msg, WPARAM wp, LPARAM lp) override;

  private:
    struct Entry {
        const ControlSpec* control = nullptr;
        std::unique_ptr<Wnd> wnd;
        ControlKind kind = ControlKind::Label;
        int commandId = 0;
    };

    void Build();
    void MakeControl(const ControlSpec& row, HWND container, int commandId);
    void ApplyDrawingOrder();
    HFONT FontFor(const FontSpec& font);
    // Labels that let their container show through take the colour of what
    // lies under them: the latest-drawn opaque sibling covering them, else
    // the container's back colour.
    void ResolveSeeThroughLabels();
    COLORREF UnderlyingColor(const ControlSpec& label) const;
    COLORREF BackOf(const std::u16string& containerName) const;
    Entry* Find(const ControlId& id);
    const Entry* Find(const ControlId& id) const;
    void Dispatch(const std::function<void()>& handler);

    int dpi_;
    Handlers handlers_;
    std::vector<Entry> entries_;  // in table order
    std::vector<HWND> focusOrder_;
    std::map<std::u16string, HFONT> fonts_;
    std::map<ControlId, Color> backColors_;
    COLORREF windowBack_ = 0;
    HBRUSH windowBrush_ = nullptr;
    HWND savedFocus_ = nullptr;  // the control that had the focus when the window lost it
    bool quitOnDestroy_ = false;
    bool unloaded_ = false;
    std::optional<int> endedWith_;
};

// True when the control's back colour lets its container show through: a
// label given the window background.
bool IsSeeThrough(const ControlSpec& row, const Color& back);

}  // namespace rivo::win32
