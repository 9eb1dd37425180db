// The checks of how a skin builds the window, written once and run against
// both skins, like the window scenarios (window_cases.h): each skin's test
// gives a small probe over a freshly built window at 96 dpi (no load step)
// and runs every case of SkinCases() on it. What a skin does its own way
// (its widget classes, 144 dpi, the focus frame, the shell's real message
// boxes) stays in that skin's tests.
#pragma once

#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "app/control_id.h"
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
