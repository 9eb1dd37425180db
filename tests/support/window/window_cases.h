// The user's scenarios on the real window, written once and run against
// both skins: each skin's test gives a small probe (its way to click, to
// press a key, to read what is on the screen) and runs every case of
// WindowCases() on its own window, loaded on the demo store, with the one
// scripted shell in front of the skin's own.
#pragma once

#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "app/app_window.h"
#include "app/color.h"
#include "app/control_id.h"
#include "support/platform/drive_c.h"
#include "support/window/scripted_shell.h"

namespace rivo::test {

class WindowProbe {
  public:
    virtual ~WindowProbe() = default;

    // --- The user ------------------------------------------------------------
    // A mouse click where the user makes it (a check box on its box).
    virtual void Click(const ControlId& id) = 0;
    // A key on whatever has the focus, and the input it leads to handled.
    virtual void Tab() = 0;
    virtual void Return() = 0;
    virtual void KeypadEnter() = 0;
    virtual void Space() = 0;
    virtual void Escape() = 0;
    // Closes the window through the window system; true when it went.
    virtual bool Close() = 0;

    // --- The screen ----------------------------------------------------------
    virtual std::optional<ControlId> Focused() = 0;
    // A focus frame is painted on the control.
    virtual bool FocusFrameShown(const ControlId& id) = 0;
    // The colour painted just inside a button's bevel.
    virtual Color Painted(const ControlId& id) = 0;
    // The colour a label's background shows.
    virtual Color BackColor(const ControlId& id) = 0;
    // A caption with CR LF between its lines.
    virtual std::u16string Caption(const ControlId& id) = 0;
    virtual bool Ticked(const ControlId& id) = 0;
    virtual bool Enabled(const ControlId& id) = 0;
    virtual bool WindowVisible() = 0;
    virtual bool WindowEnabled() = 0;
    // The window's outer frame is centred on the screen (to a pixel).
    virtual bool Centred() = 0;
};

// What a case works on: the skin's window behind its probe, the shell its
// message boxes go to, the program, and the drive C holding the demo store.
struct WindowUnderTest {
    WindowProbe& probe;
    ScriptedShell& shell;
    AppWindow& app;
    const TempDriveC& drive;
};

struct WindowCase {
    std::string name;
    std::function<void(WindowUnderTest&)> run;
};

// How the test log names a case: by its name.
inline void PrintTo(const WindowCase& c, std::ostream* os) {
    *os << c.name;
}

const std::vector<WindowCase>& WindowCases();

}  // namespace rivo::test
