// Clicks on the real Qt widgets reach frm_RIVO's handlers: the selector
// buttons and check boxes move TaxOption, repaint the buttons and tick the
// boxes, the execute button becomes usable once both rows are chosen, the
// exit button and closing the window unload it. The window runs loaded on a
// demo store; only the shell is a fake (message boxes answered in advance).
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QScreen>
#include <QTest>

#include "app/frm_rivo.h"
#include "demo_store.h"
#include "support/drive_c.h"
#include "support/fake_shell.h"
#include "tax/tax_globals.h"
#include "ui/qt/qt_panel.h"
#include "ui/qt/qt_style.h"
#include "ui/qt/qt_view.h"
#include "ui/qt/qt_window.h"

namespace rivo::qt {
namespace {

const QColor kInitial(192, 255, 192);
const QColor kCleared(206, 255, 206);
const QColor kSelected(156, 207, 255);

class QtWindowClicks : public ::testing::Test {
  protected:
    void SetUp() override {
        demo::MakeDemoStore(drive_.Root());
        window_.SetHandlers({
            [this](const ControlId& id) { form_.RunClick(id); },
            [this] { return form_.RunUnload(); },
        });
        form_.RunLoad();
        window_.show();
    }

    QWidget* W(const char16_t* name, int16_t index = kNoIndex) {
        QWidget* w = window_.Control({name, index});
        EXPECT_NE(w, nullptr);
        return w;
    }
    void Click(const char16_t* name, int16_t index = kNoIndex) {
        QWidget* w = W(name, index);
        // A click where the user would make it: a check box on its box.
        QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, QPoint(6, w->height() / 2));
    }
    bool Ticked(const char16_t* name, int16_t index) {
        return static_cast<QCheckBox*>(W(name, index))->isChecked();
    }
    // The colour painted on the screen just inside the button's bevel.
    QColor Painted(const char16_t* name, int16_t index) {
        QWidget* w = W(name, index);
        return w->grab().toImage().pixelColor(4, w->height() - 5);
    }

    test::TempDriveC drive_;
    QtWindow window_;
    QtView view_{window_};
    test::FakeShell shell_;
    frm_RIVO form_{view_, shell_};
};

TEST_F(QtWindowClicks, LoadedWindowShowsTheStoreAndNoChoice) {
    EXPECT_EQ(static_cast<QtPanel*>(W(u"SSPanel7"))->Caption(), QStringLiteral("通常"));
    EXPECT_EQ(static_cast<QtPanel*>(W(u"SSPanel8"))->Caption(), QStringLiteral("8%"));
    EXPECT_EQ(static_cast<QtPanel*>(W(u"SSPanel9"))->Caption(), QStringLiteral("8%"));
    EXPECT_EQ(static_cast<QLabel*>(W(u"Label1", 2))->text(),
              QStringLiteral("注意）軽減税率の対象商品は、「店販登録」で軽減税率\n"
                             "　　　対象区分の変更を忘れずに行って下さい！"));
    EXPECT_EQ(window_.BackColor({u"Label5", kNoIndex}), QColor(0, 134, 189));
    for (int16_t k : {0, 1}) {
        EXPECT_EQ(Painted(u"SSCommand2", k), kInitial);
        EXPECT_EQ(Painted(u"SSCommand3", k), kInitial);
        EXPECT_FALSE(Ticked(u"Check1", k));
        EXPECT_FALSE(Ticked(u"Check2", k));
    }
    EXPECT_FALSE(W(u"SSCommand4")->isEnabled());
    EXPECT_EQ(TaxOption.ReducedRate, -1);
    EXPECT_EQ(TaxOption.StandardRate10, -1);
    EXPECT_TRUE(shell_.messages.empty());

    // Centred on the screen by the load step.
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    EXPECT_NEAR(window_.x(), (screen.width() - window_.width()) / 2.0, 1.0);
    EXPECT_NEAR(window_.y(), (screen.height() - window_.height()) / 2.0, 1.0);
}

TEST_F(QtWindowClicks, ButtonsRecordTheChoiceAndBothRowsEnableExecute) {
    Click(u"SSCommand2", 1);
    EXPECT_EQ(TaxOption.ReducedRate, 1);
    EXPECT_EQ(Painted(u"SSCommand2", 1), kSelected);
    EXPECT_EQ(Painted(u"SSCommand2", 0), kCleared);
    EXPECT_TRUE(Ticked(u"Check2", 1));
    EXPECT_FALSE(Ticked(u"Check2", 0));
    EXPECT_EQ(Painted(u"SSCommand3", 0), kInitial);
    EXPECT_FALSE(W(u"SSCommand4")->isEnabled());

    Click(u"SSCommand3", 0);
    EXPECT_EQ(TaxOption.StandardRate10, 0);
    EXPECT_EQ(Painted(u"SSCommand3", 0), kSelected);
    EXPECT_EQ(Painted(u"SSCommand3", 1), kCleared);
    EXPECT_TRUE(Ticked(u"Check1", 0));
    EXPECT_TRUE(W(u"SSCommand4")->isEnabled());

    // Changing a row's mind moves the tick and the colour with it.
    Click(u"SSCommand2", 0);
    EXPECT_EQ(TaxOption.ReducedRate, 0);
    EXPECT_EQ(Painted(u"SSCommand2", 0), kSelected);
    EXPECT_EQ(Painted(u"SSCommand2", 1), kCleared);
    EXPECT_TRUE(Ticked(u"Check2", 0));
    EXPECT_FALSE(Ticked(u"Check2", 1));
    EXPECT_TRUE(W(u"SSCommand4")->isEnabled());
}

TEST_F(QtWindowClicks, CheckBoxesActLikeTheirButtonsAndNeverUntickARow) {
    // An unticked box selects its choice, as its button does.
    Click(u"Check1", 1);
    EXPECT_EQ(TaxOption.StandardRate10, 1);
    EXPECT_TRUE(Ticked(u"Check1", 1));
    EXPECT_FALSE(Ticked(u"Check1", 0));
    EXPECT_EQ(Painted(u"SSCommand3", 1), kSelected);
    EXPECT_EQ(Painted(u"SSCommand3", 0), kCleared);

    // The ticked box clicked again stays ticked and nothing changes.
    Click(u"Check1", 1);
    EXPECT_EQ(TaxOption.StandardRate10, 1);
    EXPECT_TRUE(Ticked(u"Check1", 1));
    EXPECT_FALSE(Ticked(u"Check1", 0));
    EXPECT_EQ(Painted(u"SSCommand3", 1), kSelected);
    EXPECT_FALSE(W(u"SSCommand4")->isEnabled());

    Click(u"Check2", 0);
    EXPECT_EQ(TaxOption.ReducedRate, 0);
    EXPECT_TRUE(W(u"SSCommand4")->isEnabled());
    // What the widgets show is what the window's logic holds.
    for (const char16_t* box : {u"Check1", u"Check2"}) {
        for (int16_t k : {0, 1}) {
            EXPECT_EQ(Ticked(box, k), form_.State({box, k}).value == 1);
        }
    }
}

TEST_F(QtWindowClicks, ExecuteAnsweredNoChangesNothing) {
    Click(u"SSCommand2", 1);
    Click(u"SSCommand3", 1);
    shell_.SetNextAnswer(MsgAnswer::No);
    Click(u"SSCommand4");
    ASSERT_EQ(shell_.messages.size(), 1U);
    EXPECT_EQ(shell_.messages[0].text, u"変更開始しますか？");
    EXPECT_EQ(shell_.messages[0].buttons, MsgButtons::YesNo);
    EXPECT_EQ(shell_.messages[0].icon, MsgIcon::Question);
    EXPECT_TRUE(window_.isVisible());
    EXPECT_TRUE(window_.isEnabled());
    EXPECT_TRUE(W(u"SSCommand4")->isEnabled());
    EXPECT_FALSE(window_.EndedWith());
}

TEST_F(QtWindowClicks, ExitButtonUnloadsAndEndsNormally) {
    Click(u"SSCommand5");
    EXPECT_EQ(window_.EndedWith(), std::optional<int>(kExitNormal));
    EXPECT_TRUE(form_.Unloaded());
    EXPECT_FALSE(window_.isVisible());
}

TEST_F(QtWindowClicks, ClosingTheWindowRunsTheUnloadStep) {
    EXPECT_TRUE(window_.close());
    EXPECT_TRUE(form_.Unloaded());
    EXPECT_TRUE(window_.Unloaded());
    EXPECT_FALSE(window_.EndedWith());
}

TEST_F(QtWindowClicks, ClosingIsRefusedWhileTheWindowIsDisabled) {
    view_.SetWindowEnabled(false);
    EXPECT_FALSE(window_.close());
    EXPECT_FALSE(form_.Unloaded());
    view_.SetWindowEnabled(true);
}

}  // namespace
}  // namespace rivo::qt
