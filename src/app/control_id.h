// How the window's code names a control: its name and, for a member of a
// control array, its index (-1 for a control that is not in an array). The
// window itself is named "frm_RIVO".
//
// Every control of the window is declared here, once, under namespace
// `ctl`: the control table, frm_RIVO, both skins and the tests name a
// control through these (`ctl::SSCommand4`, `ctl::SSCommand2[1]`), never
// through its name's text.
#pragma once

#include <compare>
#include <cstdint>
#include <string>

namespace rivo {

inline constexpr int16_t kNoIndex = -1;

struct ControlId {
    std::u16string name;
    int16_t index = kNoIndex;

    friend bool operator==(const ControlId&, const ControlId&) = default;
    friend auto operator<=>(const ControlId&, const ControlId&) = default;
};

// A control array: its members are `array[index]`.
struct ControlArray {
    const char16_t* name;

    ControlId operator[](int16_t index) const { return ControlId{name, index}; }
    // Whether `id` is a member of this array.
    bool Has(const ControlId& id) const { return id.index != kNoIndex && id.name == name; }
};

// The window's own name, used as a ControlId and as the container of the
// controls placed directly on it.
inline constexpr char16_t kWindowName[] = u"frm_RIVO";

namespace ctl {

// The window itself.
inline const ControlId frm_RIVO{kWindowName};

// On the window: the title strip, the exit button over its left end, the
// backdrop, the execute button.
inline const ControlId Label5{u"Label5"};
inline const ControlId SSCommand5{u"SSCommand5"};  // 終了
inline const ControlId Label6{u"Label6"};
inline const ControlId SSCommand4{u"SSCommand4"};  // 実行

// The current-settings table: its frame, the heading cells, the value
// cells (tax handling category, standard rate, reduced rate).
inline const ControlId SSPanel1{u"SSPanel1"};
inline const ControlId SSPanel3{u"SSPanel3"};
inline const ControlId SSPanel4{u"SSPanel4"};
inline const ControlId SSPanel5{u"SSPanel5"};
inline const ControlId SSPanel6{u"SSPanel6"};
inline const ControlId SSPanel7{u"SSPanel7"};
inline const ControlId SSPanel8{u"SSPanel8"};
inline const ControlId SSPanel9{u"SSPanel9"};

// The selector rows: their frame, each row's heading, its choice buttons
// (index 1 "する", index 0 "しない") and their check boxes; the hints under
// the rows (Label1(0), Label1(1)) and the foot note (Label1(2)).
inline const ControlId SSPanel2{u"SSPanel2"};
inline const ControlId SSPanel10{u"SSPanel10"};  // 軽減税率取扱
inline const ControlId SSPanel11{u"SSPanel11"};  // 通常税率を１０％に
inline constexpr ControlArray SSCommand2{u"SSCommand2"};
inline constexpr ControlArray Check2{u"Check2"};
inline constexpr ControlArray SSCommand3{u"SSCommand3"};
inline constexpr ControlArray Check1{u"Check1"};
inline constexpr ControlArray Label1{u"Label1"};

}  // namespace ctl

}  // namespace rivo
