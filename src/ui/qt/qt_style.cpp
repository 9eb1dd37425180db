// Conversions from the window's layout data to Qt values.
#include "ui/qt/qt_style.h"

#include <QApplication>
#include <QFontDatabase>
#include <QPalette>
#include <QStringList>
#include <cmath>
#include <map>

namespace rivo::qt {

int TwipsToPixels(double twips) {
    return static_cast<int>(std::lround(twips / kTwipsPerPixel));
}

double PixelsToTwips(int pixels) {
    return pixels * kTwipsPerPixel;
}

QString ToQString(const std::u16string& text) {
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

QString CaptionText(const std::u16string& caption) {
    QString text = ToQString(caption);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return text;
}

QColor ToQColor(const Color& color) {
    if (!color.isSystem) return QColor(color.red, color.green, color.blue);
    const QPalette palette = QApplication::palette();
    switch (color.system) {
        case SystemColor::WindowBackground:
            return palette.color(QPalette::Active, QPalette::Base);
        case SystemColor::WindowText:
            return palette.color(QPalette::Active, QPalette::Text);
        case SystemColor::ButtonText:
            return palette.color(QPalette::Active, QPalette::ButtonText);
        case SystemColor::Highlight:
            return palette.color(QPalette::Active, QPalette::Highlight);
        case SystemColor::HighlightText:
            return palette.color(QPalette::Active, QPalette::HighlightedText);
    }
    return palette.color(QPalette::Active, QPalette::Base);
}

namespace {

const QString kFixedPitchFace = QStringLiteral("ＭＳ ゴシック");
const QString kProportionalFace = QStringLiteral("ＭＳ Ｐゴシック");

// The faces that stand in for a Windows Japanese face, best first. IPA fonts
// are the Debian packages' metric-compatible Japanese Gothic faces; the
// others are common alternatives should they be missing.
const QStringList& Candidates(const QString& face) {
    static const QStringList fixedPitch{QStringLiteral("MS Gothic"),
                                        QStringLiteral("IPAGothic"),
                                        QStringLiteral("IPAゴシック"),
                                        QStringLiteral("VL Gothic"),
                                        QStringLiteral("Noto Sans Mono CJK JP"),
                                        QStringLiteral("Noto Sans CJK JP")};
    static const QStringList proportional{
        QStringLiteral("MS PGothic"), QStringLiteral("IPAPGothic"), QStringLiteral("IPA Pゴシック"),
        QStringLiteral("VL PGothic"), QStringLiteral("Noto Sans CJK JP")};
    static const QStringList none;
    if (face == kFixedPitchFace) return fixedPitch;
    if (face == kProportionalFace) return proportional;
    return none;
}

}  // namespace

QString StandInFamily(const QString& face) {
    static std::map<QString, QString> found;
    auto it = found.find(face);
    if (it != found.end()) return it->second;
    QString family = face;
    // Looked up in the list of installed families: asking Qt whether a face
    // that is not installed exists makes fontconfig resolve it as an alias.
    const QStringList installed = QFontDatabase::families();
    for (const QString& candidate : Candidates(face)) {
        if (installed.contains(candidate, Qt::CaseInsensitive)) {
            family = candidate;
            break;
        }
    }
    found.emplace(face, family);
    return family;
}

QFont ToQFont(const FontSpec& wanted) {
    QFont font(StandInFamily(ToQString(wanted.face)));
    font.setPixelSize(static_cast<int>(std::lround(wanted.points * 20.0 / kTwipsPerPixel)));
    font.setBold(wanted.bold);
    font.setItalic(wanted.italic);
    font.setStyleHint(QFont::TypeWriter);
    return font;
}

void InstallFontSubstitutions() {
    QFont::insertSubstitutions(kFixedPitchFace, Candidates(kFixedPitchFace));
    QFont::insertSubstitutions(kProportionalFace, Candidates(kProportionalFace));
}

}  // namespace rivo::qt
