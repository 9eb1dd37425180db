// Colours of the window's controls: either a fixed RGB value or one of the
// desktop's named system colours, which follow the user's colour scheme and
// are resolved by the window toolkit.
#pragma once

#include <cstdint>

namespace rivo {

enum class SystemColor : uint8_t {
    WindowBackground,
    WindowText,
    ButtonText,
    Highlight,
    HighlightText,
};

struct Color {
    bool isSystem = false;
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;
    SystemColor system = SystemColor::WindowBackground;  // when isSystem

    friend bool operator==(const Color&, const Color&) = default;
};

// Named Rgb, not RGB: <windows.h> defines RGB as a macro, and the Windows
// window includes both.
inline constexpr Color Rgb(uint8_t red, uint8_t green, uint8_t blue) {
    return Color{false, red, green, blue, SystemColor::WindowBackground};
}

inline constexpr Color Sys(SystemColor c) {
    return Color{true, 0, 0, 0, c};
}

}  // namespace rivo
