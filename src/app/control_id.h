// How the window's code names a control: its name and, for a member of a
// control array, its index (-1 for a control that is not in an array). The
// window itself is named "frm_RIVO".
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

// The window's own name, used as a ControlId and as the container of the
// controls placed directly on it.
inline constexpr char16_t kWindowName[] = u"frm_RIVO";

}  // namespace rivo
