// How the window's layout data becomes Qt: twips to pixels, colours (fixed or
// the desktop's named system colours) to QColor, font descriptions to QFont,
// and the Japanese faces the window asks for to faces this machine has.
#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <string>

#include "app/color.h"
#include "app/control_table.h"

namespace rivo::qt {

// The window is laid out for 96 dots per inch: 15 twips make one pixel.
inline constexpr double kTwipsPerPixel = 15.0;
int TwipsToPixels(double twips);
double PixelsToTwips(int pixels);

QString ToQString(const std::u16string& text);
// A caption as Qt shows it: the CR LF between two lines becomes one line break.
QString CaptionText(const std::u16string& caption);

// A fixed colour as it is; a system colour from the application's palette.
QColor ToQColor(const Color& color);

// The font of a control, in the installed face that stands in for its
// Windows face. The size is set in pixels (one point is 20 twips),
// so text keeps its size relative to the layout whatever the screen's DPI.
QFont ToQFont(const FontSpec& font);

// The installed face that draws a Windows face, found once per face: the
// first of its substitutes installed here, or the face itself when none is.
// Asking Qt for it by name matches it at once; asking for the Windows name,
// which no installed font carries, makes Qt search its fallback lists
// (through fontconfig) for every size and weight the window uses.
QString StandInFamily(const QString& face);

// Teaches Qt which installed faces stand in for the Windows Japanese faces
// ("ＭＳ ゴシック" and "ＭＳ Ｐゴシック"). Call once after the application exists.
void InstallFontSubstitutions();

}  // namespace rivo::qt
