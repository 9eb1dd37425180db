// Windows' OLE Automation Boolean: a 16-bit integer, True = -1, False = 0. Several
// procedures compare with exactly -1, so Booleans are kept as integers.
#pragma once

#include <cstdint>

namespace rivo {

using Boolean = int16_t;
inline constexpr Boolean kTrue = -1;
inline constexpr Boolean kFalse = 0;

inline constexpr Boolean ToBoolean(bool b) {
    return b ? kTrue : kFalse;
}

}  // namespace rivo
