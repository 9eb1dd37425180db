// Conversions from the window's layout data to Win32 values.
#include "ui/win32/win32_style.h"

#include <cmath>

#include "platform/wide.h"

namespace rivo::win32 {

int ScreenDpi() {
    HDC screen = GetDC(nullptr);
    const int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSY) : 96;
    if (screen) ReleaseDC(nullptr, screen);
    return dpi > 0 ? dpi : 96;
}

int TwipsToPixels(double twips, int dpi) {
    return static_cast<int>(std::lround(twips * dpi / 1440.0));
}

float PixelsToTwips(int pixels, int dpi) {
    return static_cast<float>(pixels * 1440.0 / dpi);
}

COLORREF ToColorRef(const Color& color) {
    if (!color.isSystem) return RGB(color.red, color.green, color.blue);
    switch (color.system) {
        case SystemColor::WindowBackground:
            return GetSysColor(COLOR_WINDOW);
        case SystemColor::WindowText:
            return GetSysColor(COLOR_WINDOWTEXT);
        case SystemColor::ButtonText:
            return GetSysColor(COLOR_BTNTEXT);
        case SystemColor::Highlight:
            return GetSysColor(COLOR_HIGHLIGHT);
        case SystemColor::HighlightText:
            return GetSysColor(COLOR_HIGHLIGHTTEXT);
    }
    return GetSysColor(COLOR_WINDOW);
}

HFONT MakeFont(const FontSpec& font, int dpi) {
    // A negative height asks for the character height (the em size), as a
    // point size means; one point is 20 twips.
    const int height = -TwipsToPixels(font.points * 20.0, dpi);
    const std::wstring face = platform::Wide(font.face);
    return CreateFontW(height, 0, 0, 0, font.bold ? FW_BOLD : FW_NORMAL, font.italic ? TRUE : FALSE,
                       FALSE, FALSE, static_cast<DWORD>(font.charset), OUT_DEFAULT_PRECIS,
                       CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, FIXED_PITCH | FF_MODERN, face.c_str());
}

}  // namespace rivo::win32
