// What the window tells assistive technology, read through Qt's
// accessibility interface (what the AT-SPI bridge hands to screen readers):
// every panel and label is named by its caption, also after the load step
// changes it, the choice buttons by theirs with their chosen state, and the
// check boxes by the names the control table gives them.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleInterface>
#include <QPushButton>

#include "app/control_table.h"
#include "support/recorded_input.h"
#include "ui/qt/qt_style.h"
#include "ui/qt/qt_window.h"

namespace rivo::qt {
namespace {

QAccessibleInterface* Accessible(QtWindow& window, const ControlId& id) {
    return QAccessible::queryAccessibleInterface(window.Control(id));
}

TEST(QtAccessibility, PanelsAndLabelsAreNamedByTheirCaptions) {
    QtWindow window;
    int named = 0;
    for (const ControlSpec& row : ControlTable()) {
        if (row.kind != ControlKind::Panel && row.kind != ControlKind::Label) continue;
        SCOPED_TRACE(QtWindow::ObjectName(row.id).toStdString());
        QAccessibleInterface* a = Accessible(window, row.id);
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->text(QAccessible::Name), CaptionText(row.caption));
        if (!row.caption.empty()) ++named;
    }
    EXPECT_EQ(named, 13);
    // The current settings, as the load step shows them, are read out.
    window.SetCaption(ctl::SSPanel7, u"通常");
    window.SetCaption(ctl::SSPanel8, u"8%");
    EXPECT_EQ(Accessible(window, ctl::SSPanel7)->text(QAccessible::Name), QStringLiteral("通常"));
    EXPECT_EQ(Accessible(window, ctl::SSPanel8)->text(QAccessible::Name), QStringLiteral("8%"));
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

TEST(QtAccessibility, CheckBoxesAreNamedAsTheirRowsChoice) {
    QtWindow window;
    for (const ControlSpec& row : ControlTable()) {
        if (row.kind != ControlKind::CheckBox) continue;
        ASSERT_FALSE(row.accessibleName.empty());
        EXPECT_EQ(Accessible(window, row.id)->text(QAccessible::Name),
                  ToQString(row.accessibleName));
    }
    EXPECT_EQ(Accessible(window, ctl::Check2[1])->text(QAccessible::Name),
              QStringLiteral("軽減税率取扱　する"));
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
