// The real Qt window is built from the control table: every control sits in
// its container at its twip geometry, paints its colours, uses its font
// (with Japanese glyphs really available), and the focus and drawing orders
// are the table's.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QFontInfo>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QLibraryInfo>
#include <QPixmap>
#include <QPushButton>
#include <QTest>
#include <QTranslator>
#include <vector>

#include "app/control_table.h"
#include "support/window/recorded_input.h"
#include "ui/qt/qt_panel.h"
#include "ui/qt/qt_style.h"
#include "ui/qt/qt_window.h"

namespace rivo::qt {
namespace {

const ControlSpec& WindowSpec() {
    return ControlTable().front();
}

std::string Name(const ControlId& id) {
    return QtWindow::ObjectName(id).toStdString();
}

// A point inside `w` (window coordinates) where nothing else is drawn over
// it and clear of frames and centred captions: the first inner corner that
// belongs to `w` itself.
std::optional<QPoint> FreePoint(QtWindow& window, QWidget* w) {
    const int inset = 4;
    const std::vector<QPoint> corners{{inset, w->height() - inset},
                                      {w->width() - inset - 1, w->height() - inset},
                                      {inset, inset},
                                      {w->width() - inset - 1, inset}};
    for (const QPoint& corner : corners) {
        const QPoint p = w->mapTo(&window, corner);
        if (window.childAt(p) == w) return p;
    }
    return std::nullopt;
}

TEST(QtWindowLayout, WindowIsTheTablesFixedSizeWithItsCaptionAndFont) {
    QtWindow window;
    const ControlSpec& row = WindowSpec();
    EXPECT_EQ(window.size(), QSize(792, 557));
    EXPECT_EQ(window.minimumSize(), window.maximumSize());
    EXPECT_EQ(window.windowTitle(), QStringLiteral("軽減税率使用区分変更"));
    EXPECT_EQ(window.palette().color(QPalette::Window), QColor(0, 128, 128));
    EXPECT_EQ(window.font().family(), StandInFamily(ToQString(row.font->face)));
    EXPECT_TRUE(window.font().bold());
}

TEST(QtWindowLayout, EveryControlSitsInItsContainerAtItsTwipGeometry) {
    QtWindow window;
    for (const ControlSpec& row : ControlTable()) {
        if (row.kind == ControlKind::Window) continue;
        SCOPED_TRACE(Name(row.id));
        QWidget* w = window.Control(row.id);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->objectName(), QtWindow::ObjectName(row.id));
        QWidget* container = window.Control(ControlId{row.container, kNoIndex});
        EXPECT_EQ(w->parentWidget(), container);
        EXPECT_EQ(w->geometry(),
                  QRect(row.left / 15, row.top / 15, row.width / 15, row.height / 15));
        switch (row.kind) {
            case ControlKind::Label:
                EXPECT_TRUE(qobject_cast<QLabel*>(w));
                break;
            case ControlKind::PushButton:
                EXPECT_TRUE(qobject_cast<QPushButton*>(w));
                break;
            case ControlKind::CheckBox:
                EXPECT_TRUE(qobject_cast<QCheckBox*>(w));
                break;
            case ControlKind::Panel:
                EXPECT_TRUE(qobject_cast<QtPanel*>(w));
                break;
            case ControlKind::Window:
                break;
        }
    }
}

TEST(QtWindowLayout, CaptionsStatesAndValuesAreTheTables) {
    QtWindow window;
    for (const ControlSpec& row : ControlTable()) {
        if (row.kind == ControlKind::Window) continue;
        SCOPED_TRACE(Name(row.id));
        QWidget* w = window.Control(row.id);
        const QString caption = CaptionText(row.caption);
        if (auto* label = qobject_cast<QLabel*>(w)) {
            EXPECT_EQ(label->text(), caption);
        }
        if (auto* button = qobject_cast<QAbstractButton*>(w)) {
            EXPECT_EQ(button->text(), caption);
        }
        if (auto* panel = qobject_cast<QtPanel*>(w)) {
            EXPECT_EQ(panel->Caption(), caption);
        }
        if (auto* box = qobject_cast<QCheckBox*>(w)) {
            EXPECT_EQ(box->isChecked(), row.value != 0);
        }
        EXPECT_EQ(w->isEnabled(), row.enabled);
    }
    // The execute button waits for both choices; no box starts ticked.
    EXPECT_FALSE(window.Control(ctl::SSCommand4)->isEnabled());
}

TEST(QtWindowLayout, BackColoursArePaintedOnScreen) {
    QtWindow window;
    // Labels' texts run from their top left corner; without them every inner
    // corner shows the back colour alone.
    for (const ControlSpec& row : ControlTable()) {
        if (row.kind == ControlKind::Label) window.SetCaption(row.id, u"");
    }
    window.show();
    const QImage image = window.grab().toImage();
    int checked = 0;
    for (const ControlSpec& row : ControlTable()) {
        if (row.kind == ControlKind::Window || !row.backColor) continue;
        SCOPED_TRACE(Name(row.id));
        QWidget* w = window.Control(row.id);
        const std::optional<QPoint> p = FreePoint(window, w);
        ASSERT_TRUE(p) << "control fully covered";
        QColor expected = ToQColor(*row.backColor);
        if (row.backColor->isSystem && row.backColor->system == SystemColor::WindowBackground) {
            // Such a label lets what lies below show through: the picture
            // there is the same without it.
            ASSERT_EQ(row.kind, ControlKind::Label);
            w->hide();
            expected = window.grab().toImage().pixelColor(*p);
            w->show();
            EXPECT_NE(expected, ToQColor(*row.backColor));
        }
        EXPECT_EQ(image.pixelColor(*p), expected) << "at " << p->x() << "," << p->y();
        ++checked;
    }
    EXPECT_GT(checked, 20);
}

// Qt's Japanese translation is loaded when a message box first needs it,
// after the window's first paint: the window must look the same with it.
TEST(QtWindowLayout, QtsTranslationChangesNothingPainted) {
    QtWindow window;
    window.show();
    QApplication::processEvents();
    const QImage before = window.grab().toImage();
    QTranslator translator;
    ASSERT_TRUE(translator.load(QStringLiteral("qtbase_ja"),
                                QLibraryInfo::path(QLibraryInfo::TranslationsPath)));
    ASSERT_TRUE(QCoreApplication::installTranslator(&translator));
    // What the installation sends inside the event loop, where the program
    // installs it (outside it, Qt sends nothing).
    QEvent change(QEvent::LanguageChange);
    QCoreApplication::sendEvent(QCoreApplication::instance(), &change);
    QApplication::processEvents();
    const QImage after = window.grab().toImage();
    QCoreApplication::removeTranslator(&translator);
    EXPECT_EQ(before, after);
}

TEST(QtWindowLayout, FontsAreTheTablesAndHaveJapaneseGlyphs) {
    QtWindow window;
    for (const ControlSpec& row : ControlTable()) {
        if (!row.font) continue;
        SCOPED_TRACE(Name(row.id));
        const QFont font = window.Control(row.id)->font();
        // Named by the installed face that stands in for the table's face.
        const QString standIn = StandInFamily(ToQString(row.font->face));
        EXPECT_EQ(font.family(), standIn);
        EXPECT_TRUE(QFont::substitutes(ToQString(row.font->face)).contains(standIn.toLower()))
            << standIn.toStdString();
        EXPECT_EQ(font.pixelSize(), qRound(row.font->points * 4.0 / 3.0));
        EXPECT_EQ(font.bold(), row.font->bold);
        EXPECT_EQ(font.italic(), row.font->italic);
        // The Windows face is stood in for by an installed Japanese face that
        // has the glyphs of the window's texts (no empty boxes).
        QFontMetrics metrics(font);
        for (char16_t c : std::u16string(u"軽減税率使用区分変更終了実行する※")) {
            EXPECT_TRUE(metrics.inFontUcs4(c)) << QFontInfo(font).family().toStdString();
        }
    }
    // Controls without a font of their own use the window's.
    EXPECT_EQ(window.Control(ctl::SSPanel10)->font(), window.font());
}

TEST(QtWindowLayout, FocusOrderIsTheTablesAndOnlyButtonsAndBoxesTakeIt) {
    QtWindow window;
    std::vector<const ControlSpec*> expected;
    for (const ControlSpec& row : ControlTable()) {
        if (row.tabIndex >= 0) expected.push_back(&row);
        if (row.kind == ControlKind::Label || row.kind == ControlKind::Panel) {
            EXPECT_EQ(window.Control(row.id)->focusPolicy(), Qt::NoFocus) << Name(row.id);
        }
    }
    std::stable_sort(expected.begin(), expected.end(),
                     [](auto* a, auto* b) { return a->tabIndex < b->tabIndex; });
    ASSERT_EQ(expected.size(), 10U);
    EXPECT_EQ(expected.front()->id, (ctl::SSCommand5));

    QWidget* w = window.Control(expected.front()->id);
    for (size_t i = 1; i < expected.size(); ++i) {
        do {
            w = w->nextInFocusChain();
        } while (w->focusPolicy() == Qt::NoFocus);
        EXPECT_EQ(w, window.Control(expected[i]->id)) << i;
    }
    // The exit button holds the focus when the window first appears.
    EXPECT_EQ(window.focusWidget(), window.Control(ctl::SSCommand5));
}

TEST(QtWindowLayout, OverlapsResolveAsTheTableDraws) {
    QtWindow window;
    auto centreOf = [&](const ControlId& id) {
        QWidget* w = window.Control(id);
        return w->mapTo(&window, w->rect().center());
    };
    // The exit button lies over the left end of the title strip.
    EXPECT_EQ(window.childAt(centreOf(ctl::SSCommand5)), window.Control(ctl::SSCommand5));
    // The foot note lies over the backdrop, the panels and the execute
    // button too.
    for (const ControlId& id : {ctl::Label1[2], ctl::SSPanel2, ctl::SSCommand4}) {
        QWidget* top = window.childAt(centreOf(id));
        EXPECT_TRUE(top == window.Control(id) || window.Control(id)->isAncestorOf(top)) << Name(id);
    }
}

TEST(QtWindowLayout, CheckBoxesShowOnlyTheirBox) {
    QtWindow window;
    for (const ControlSpec& row : ControlTable()) {
        if (row.kind != ControlKind::CheckBox) continue;
        QWidget* w = window.Control(row.id);
        EXPECT_EQ(w->size(), QSize(13, 24)) << Name(row.id);
        EXPECT_LT(w->width(), QFontMetrics(w->font()).horizontalAdvance(QStringLiteral("Check1")));
    }
}

// Each box is 13 x 13 pixels at the left of its 13 x 24 rectangle, centred
// from top to bottom, with Windows' sunken edge, white inside, a black tick
// when ticked, and the control's back colour around it.
TEST(QtWindowLayout, CheckBoxesAreDrawnInTheirRectangleAsWindowsDrawsThem) {
    QtWindow window;
    window.show();
    const QColor back(192, 255, 255);
    const QColor white(255, 255, 255);
    struct Pixel {
        QPoint at;
        QColor unticked;
        QColor ticked;
    };
    const std::vector<Pixel> pixels{
        {{6, 4}, back, back},                                      // above the box
        {{6, 18}, back, back},                                     // below it
        {{0, 5}, QColor(128, 128, 128), QColor(128, 128, 128)},    // outer shadow
        {{12, 17}, white, white},                                  // outer light edge
        {{1, 6}, QColor(64, 64, 64), QColor(64, 64, 64)},          // inner shadow
        {{11, 16}, QColor(212, 208, 200), QColor(212, 208, 200)},  // inner light edge
        {{6, 11}, white, QColor(0, 0, 0)},                         // the tick's middle
        {{3, 9}, white, white},                                    // left of the tick
    };
    int boxes = 0;
    for (const ControlSpec& row : ControlTable()) {
        if (row.kind != ControlKind::CheckBox) continue;
        SCOPED_TRACE(Name(row.id));
        ++boxes;
        for (int16_t value : {int16_t{0}, int16_t{1}}) {
            window.SetValue(row.id, value);
            const QImage image = window.Control(row.id)->grab().toImage();
            ASSERT_EQ(image.size(), QSize(13, 24));
            for (const Pixel& px : pixels) {
                EXPECT_EQ(image.pixelColor(px.at), value ? px.ticked : px.unticked)
                    << "at " << px.at.x() << "," << px.at.y() << " value " << value;
            }
        }
    }
    EXPECT_EQ(boxes, 4);
}

// A click anywhere in the rectangle toggles the box, as on Windows (the box
// does not fill it).
TEST(QtWindowLayout, CheckBoxesTakeClicksInTheirWholeRectangle) {
    QtWindow window;
    test::RecordedInput input;
    window.SetInput(&input);
    window.show();
    auto* box = qobject_cast<QCheckBox*>(window.Control(ctl::Check2[1]));
    ASSERT_NE(box, nullptr);
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, 1));
    EXPECT_EQ(input.clicks, (std::vector<ControlId>{ctl::Check2[1]}));
    EXPECT_TRUE(box->isChecked());
}

}  // namespace
}  // namespace rivo::qt
