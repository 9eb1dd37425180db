// How the window's layout data becomes Win32 values: twips to pixels at the
// screen's real DPI, colours (fixed or the desktop's system colours) to
// COLORREF, font descriptions to GDI fonts, captions to wide strings.
#pragma once

#include <windows.h>

#include <string>

#include "app/color.h"
#include "app/control_table.h"

namespace rivo::win32 {

// The screen's dots per inch (the system DPI: the program is system-DPI
// aware, so this is what Windows draws it at).
int ScreenDpi();

// px = twips × dpi / 1440, rounded: 15 twips a pixel at 96 dpi.
int TwipsToPixels(double twips, int dpi);
float PixelsToTwips(int pixels, int dpi);

// A fixed colour as it is; a system colour from the desktop's scheme.
COLORREF ToColorRef(const Color& color);

// A GDI font of the description at `dpi` (its size in points scales with
// the DPI like the layout). Windows substitutes a face that is missing.
HFONT MakeFont(const FontSpec& font, int dpi);

}  // namespace rivo::win32
