// What the window tells assistive technology beyond the checks shared with
// the Win32 window (skin_cases_test.cpp), read through Qt's accessibility
// interface: the choice buttons' checked state and their press action.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleInterface>
#include <QPushButton>

#include "app/control_table.h"
#include "support/window/recorded_input.h"
#include "ui/qt/qt_style.h"
#include "ui/qt/qt_window.h"

namespace rivo::qt {
namespace {

QAccessibleInterface* Accessible(QtWindow& window, const ControlId& id) {
    return QAccessible::queryAccessibleInterface(window.Control(id));
}

TEST(QtAccessibility, ChoiceButtonsGiveTheirCaptionAndChosenState) {
    QtWindow window;
    const ControlId yes = ctl::SSCommand2[1];
    const ControlId no = ctl::SSCommand2[0];
    for (const ControlId& id : {yes, no, ctl::SSCommand3[1], ctl::SSCommand3[0]}) {
        QAccessibleInterface* a = Accessible(window, id);
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->role(), QAccessible::Button);
        EXPECT_EQ(a->text(QAccessible::Name),
                  id.index == 1 ? QStringLiteral("する") : QStringLiteral("しない"));
        EXPECT_TRUE(a->state().checkable);
        EXPECT_FALSE(a->state().checked);
    }
    // The row's choice as the selector records it: one chosen, one not.
    window.SetChosen(no, false);
    window.SetChosen(yes, true);
    EXPECT_TRUE(Accessible(window, yes)->state().checked);
    EXPECT_FALSE(Accessible(window, no)->state().checked);
    window.SetChosen(yes, false);
    window.SetChosen(no, true);
    EXPECT_FALSE(Accessible(window, yes)->state().checked);
    EXPECT_TRUE(Accessible(window, no)->state().checked);

    // The exit and execute buttons are plain buttons named by their captions.
    for (const auto& [name, caption] :
         {std::pair{ctl::SSCommand5, "終了"}, std::pair{ctl::SSCommand4, "実行"}}) {
        QAccessibleInterface* a = Accessible(window, name);
        EXPECT_EQ(a->text(QAccessible::Name), QString::fromUtf8(caption));
        EXPECT_FALSE(a->state().checkable);
    }
}

// Pressing a choice button through its accessible action is a user click.
TEST(QtAccessibility, ChoiceButtonsPressThroughTheirAction) {
    QtWindow window;
    test::RecordedInput input;
    window.SetInput(&input);
    QAccessibleActionInterface* action = Accessible(window, ctl::SSCommand3[0])->actionInterface();
    ASSERT_NE(action, nullptr);
    ASSERT_TRUE(action->actionNames().contains(QAccessibleActionInterface::pressAction()));
    action->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(input.clicks, (std::vector<ControlId>{ctl::SSCommand3[0]}));
}

}  // namespace
}  // namespace rivo::qt
