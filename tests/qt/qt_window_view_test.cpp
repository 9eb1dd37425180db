// The Qt window as the view port: positions and sizes in twips (15 a pixel),
// negative positions applied as they are, the screen's size, and what the
// window's logic sets reaching the widgets without raising clicks.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>

#include "support/window/recorded_input.h"
#include "ui/qt/qt_choice_button.h"
#include "ui/qt/qt_panel.h"
#include "ui/qt/qt_window.h"

namespace rivo::qt {
namespace {

TEST(QtWindowAsView, PositionsAndSizesAreInTwipsAndNegativeOnesStay) {
    QtWindow window;
    View& view = window;
    EXPECT_FLOAT_EQ(view.WindowWidth(), 11880.0F);
    EXPECT_FLOAT_EQ(view.WindowHeight(), 8355.0F);

    view.SetWindowLeft(-150.0F);
    view.SetWindowTop(-1500.0F);
    EXPECT_EQ(window.pos(), QPoint(-10, -100));
    EXPECT_FLOAT_EQ(view.WindowLeft(), -150.0F);
    EXPECT_FLOAT_EQ(view.WindowTop(), -1500.0F);

    // The load step's centring: a half twip rounds to the nearest pixel.
    view.SetWindowLeft(1507.5F);
    EXPECT_EQ(window.x(), 101);
    EXPECT_EQ(window.y(), -100);

    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    EXPECT_FLOAT_EQ(view.ScreenWidth(), screen.width() * 15.0F);
    EXPECT_FLOAT_EQ(view.ScreenHeight(), screen.height() * 15.0F);
}

TEST(QtWindowAsView, SettingsReachTheWidgetsWithoutRaisingClicks) {
    QtWindow window;
    test::RecordedInput input;
    window.SetInput(&input);
    View& view = window;

    view.SetValue(ctl::Check2[1], 1);
    EXPECT_TRUE(static_cast<QCheckBox*>(window.Control(ctl::Check2[1]))->isChecked());
    view.SetValue(ctl::Check2[1], 0);
    EXPECT_FALSE(static_cast<QCheckBox*>(window.Control(ctl::Check2[1]))->isChecked());
    EXPECT_TRUE(input.clicks.empty());

    view.SetCaption(ctl::SSPanel8, u"10%");
    EXPECT_EQ(static_cast<QtPanel*>(window.Control(ctl::SSPanel8))->Caption(),
              QStringLiteral("10%"));
    view.SetCaption(ctl::Label1[2], u"一行目\r\n　　　二行目");
    EXPECT_EQ(static_cast<QLabel*>(window.Control(ctl::Label1[2]))->text(),
              QStringLiteral("一行目\n　　　二行目"));
    view.SetCaption(ctl::frm_RIVO, u"別の題");
    EXPECT_EQ(window.windowTitle(), QStringLiteral("別の題"));

    view.SetBackColor(ctl::SSCommand3[0], Rgb(156, 207, 255));
    EXPECT_EQ(window.BackColor(ctl::SSCommand3[0]), QColor(156, 207, 255));
    view.SetChosen(ctl::SSCommand3[0], true);
    EXPECT_TRUE(static_cast<QtChoiceButton*>(window.Control(ctl::SSCommand3[0]))->Chosen());
    view.SetChosen(ctl::SSCommand3[0], false);
    EXPECT_FALSE(static_cast<QtChoiceButton*>(window.Control(ctl::SSCommand3[0]))->Chosen());

    view.SetEnabled(ctl::SSCommand4, true);
    EXPECT_TRUE(window.Control(ctl::SSCommand4)->isEnabled());
    view.SetWindowEnabled(false);
    EXPECT_FALSE(window.isEnabled());
    EXPECT_FALSE(window.Control(ctl::SSCommand4)->isEnabled());
}

}  // namespace
}  // namespace rivo::qt
