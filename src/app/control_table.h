// The layout of the window as data: every control with its name, index,
// kind, container, geometry, caption, colours, font, initial state, focus
// order, drawing order and how it is presented (centred, see-through, a
// choice button, its accessible name). It is the single source of the layout: frm_RIVO
// takes the controls' initial state from it and the window toolkit builds
// its widgets from it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/color.h"
#include "app/control_id.h"

namespace rivo {

enum class ControlKind : uint8_t {
    Window,      // the window itself (geometry: client area)
    Label,       // caption drawn on its container; never takes the focus
    PushButton,  // graphical style: its back colour is painted
    CheckBox,
    Panel,  // raised three-dimensional frame, centred caption, container
};

struct FontSpec {
    std::u16string face;
    double points = 9.0;
    bool bold = false;
    bool italic = false;
    int16_t charset = 128;  // Shift-JIS

    friend bool operator==(const FontSpec&, const FontSpec&) = default;
};

struct ControlSpec {
    ControlId id{};
    ControlKind kind = ControlKind::Label;
    // Name of the container: "frm_RIVO" for controls placed on the window,
    // a panel's name for controls inside it, "" for the window itself.
    std::u16string container{};
    // Inside the container's client area; for the window, its client size
    // (left and top 0: the window is centred at load).
    int32_t left = 0;
    int32_t top = 0;
    int32_t width = 0;
    int32_t height = 0;
    std::u16string caption{};
    std::optional<Color> foreColor{};  // nullopt: the toolkit's default
    std::optional<Color> backColor{};  // nullopt: the toolkit's default
    std::optional<FontSpec> font{};    // nullopt: the window's font
    bool enabled = true;
    int16_t value = 0;      // check boxes: 0 unticked, 1 ticked
    int16_t tabIndex = -1;  // focus order, 0 first; -1 never takes the focus
    // Drawing order among the controls of one container: a higher value is
    // drawn over a lower one.
    int16_t zOrder = 0;

    // How the skins present the control; none of them looks at a name or
    // an index for these.
    // Labels: the caption centred on one line (the title strip), else read
    // from the top left and wrapped.
    bool centred = false;
    // Labels: no fill of its own, its container (or what lies under it)
    // shows through; its back colour is not painted.
    bool seeThrough = false;
    // Push buttons: a choice of a selector row, a toggle button for
    // assistive technology whose checked state is ControlState::chosen.
    bool choice = false;
    // What assistive technology reads as the control's name; "" for its
    // caption (which then follows the caption's changes).
    std::u16string accessibleName{};
};

// The whole table: the window first, then each container before the
// controls inside it, in the order they are drawn (later over earlier).
const std::vector<ControlSpec>& ControlTable();

// The entry for `id`; nullptr when the window has no such control.
const ControlSpec* FindControl(const ControlId& id);

// The application title: the window's caption, the title label's text and
// the title of the window's message boxes.
inline constexpr char16_t kAppTitle[] = u"軽減税率使用区分変更";

}  // namespace rivo
