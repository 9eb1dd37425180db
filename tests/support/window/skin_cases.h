// The checks of how a skin builds the window, written once and run against
// both skins, like the window scenarios (window_cases.h): each skin's test
// gives a small probe over a freshly built and shown window at 96 dpi (no
// load step) and its real shell, and runs every case of SkinCases() on it.
// What a skin does its own way (its widget classes, 144 dpi, the focus
// frame, a box's modality and default button) stays in that skin's tests.
#pragma once

#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "app/control_id.h"
#include "app/shell.h"
#include "app/view.h"

namespace rivo::test {

struct PixelRect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;

    friend bool operator==(const PixelRect&, const PixelRect&) = default;
    friend std::ostream& operator<<(std::ostream& os, const PixelRect& r) {
        return os << r.left << "," << r.top << " " << r.width << "x" << r.height;
    }
};

// What a real message box showed, as the user saw it.
struct ShownBox {
    bool shown = false;
    bool ownedByWindow = false;
    std::u16string title;
    std::vector<std::u16string> texts;  // the message's lines and the buttons' captions
    bool hasIcon = false;
};

class SkinProbe {
  public:
    virtual ~SkinProbe() = default;

    // The skin's window as the program's view.
    virtual View& Window() = 0;

    // The container a control is a child of, and its rectangle in that
    // container's client area.
    virtual std::optional<ControlId> Container(const ControlId& id) = 0;
    virtual PixelRect Bounds(const ControlId& id) = 0;
    // The control drawn on top at a point of the window's client area.
    virtual std::optional<ControlId> TopAt(int x, int y) = 0;

    // What assistive technology reads: the control's name, and whether it
    // is checked.
    virtual std::u16string AccessibleName(const ControlId& id) = 0;
    virtual bool AccessibleChecked(const ControlId& id) = 0;

    // The skin's own shell, its message boxes owned by the window.
    virtual Shell& SkinShell() = 0;
    // The next message box is answered with `answer` once it is up, as a
    // user answers it; LastBox tells what it showed.
    virtual void AnswerNextBox(MsgAnswer answer) = 0;
    virtual ShownBox LastBox() = 0;
};

struct SkinCase {
    std::string name;
    std::function<void(SkinProbe&)> run;
};

inline void PrintTo(const SkinCase& c, std::ostream* os) {
    *os << c.name;
}

const std::vector<SkinCase>& SkinCases();

}  // namespace rivo::test
