// The Qt shell beyond the checks shared with Win32 (skin_cases_test.cpp): a
// shown box is modal, Qt's Japanese captions carry their access keys, Yes is
// the default of a question.
// (Answers given in advance: the core tests' AnsweredShell.)
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QProxyStyle>
#include <QPushButton>
#include <QStyleFactory>
#include <QTimer>
#include <functional>

#include "ui/qt/qt_shell.h"
#include "ui/qt/qt_window.h"

namespace rivo::qt {
namespace {

class QtShellTest : public ::testing::Test {
  protected:
    void SetUp() override {
        QtShell::ClearNextAnswers();
        QtShell::ClearMessages();
    }
    void TearDown() override { QtShell::ClearNextAnswers(); }

    // Runs `inspect` on the message box once it is up (and must close it).
    static void WhenBoxShows(std::function<void(QMessageBox&)> inspect) {
        QTimer::singleShot(0, [inspect] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            inspect(*box);
        });
    }
};

TEST_F(QtShellTest, ConfirmationIsAModalYesNoQuestionInJapaneseWithYesAsDefault) {
    QtWindow window;
    window.show();
    QtShell shell(&window);
    WhenBoxShows([&window](QMessageBox& box) {
        EXPECT_TRUE(box.isModal());
        EXPECT_EQ(box.parentWidget(), &window);
        EXPECT_EQ(box.windowTitle(), QStringLiteral("軽減税率使用区分変更"));
        EXPECT_EQ(box.text(), QStringLiteral("変更開始しますか？"));
        EXPECT_EQ(box.icon(), QMessageBox::Question);
        ASSERT_NE(box.button(QMessageBox::Yes), nullptr);
        ASSERT_NE(box.button(QMessageBox::No), nullptr);
        // Qt's Japanese captions carry the access key: "はい(&Y)", "いいえ(&N)".
        EXPECT_EQ(box.button(QMessageBox::Yes)->text().toStdString(), "はい(&Y)");
        EXPECT_EQ(box.button(QMessageBox::No)->text().toStdString(), "いいえ(&N)");
        EXPECT_EQ(box.defaultButton(), box.button(QMessageBox::Yes));
        box.defaultButton()->click();
    });
    EXPECT_EQ(shell.MsgBox(u"変更開始しますか？", MsgButtons::YesNo, MsgIcon::Question,
                           u"軽減税率使用区分変更"),
              MsgAnswer::Yes);

    WhenBoxShows([](QMessageBox& box) { box.button(QMessageBox::No)->click(); });
    EXPECT_EQ(shell.MsgBox(u"変更開始しますか？", MsgButtons::YesNo, MsgIcon::Question,
                           u"軽減税率使用区分変更"),
              MsgAnswer::No);
}

TEST_F(QtShellTest, BoxAnswersWhileTheWindowIsDisabled) {
    // The completion notice comes while the window is disabled for the
    // change; the box itself must still take the user's answer.
    QtWindow window;
    window.show();
    window.setEnabled(false);
    QtShell shell(&window);
    WhenBoxShows([](QMessageBox& box) {
        EXPECT_TRUE(box.isEnabled());
        EXPECT_TRUE(box.button(QMessageBox::Ok)->isEnabled());
        box.button(QMessageBox::Ok)->click();
    });
    EXPECT_EQ(shell.MsgBox(u"終了しました", MsgButtons::OK, MsgIcon::None, u"軽減税率使用区分変更"),
              MsgAnswer::OK);
}

TEST_F(QtShellTest, UnloadTakesTheWindowOffTheScreenAndDoEventsRunsPendingWork) {
    QtWindow window;
    window.show();
    QtShell shell(&window);
    bool ran = false;
    QTimer::singleShot(0, [&ran] { ran = true; });
    shell.DoEvents();
    EXPECT_TRUE(ran);
    shell.UnloadWindow();
    EXPECT_FALSE(window.isVisible());
}

// The style of a desktop whose dialog buttons carry icons (as X11 desktops
// without a theme of their own do: an arrow on OK, circles on Yes and No).
class ButtonIconsStyle : public QProxyStyle {
  public:
    using QProxyStyle::QProxyStyle;
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* ret) const override {
        if (hint == SH_DialogButtonBox_ButtonsHaveIcons) return 1;
        return QProxyStyle::styleHint(hint, option, widget, ret);
    }
};

// Windows' message-box buttons carry their caption only, whatever the style.
TEST_F(QtShellTest, MessageBoxButtonsCarryNoIcons) {
    const QString styleName = QApplication::style()->name();
    QApplication::setStyle(new ButtonIconsStyle(QStyleFactory::create(styleName)));
    QtWindow window;
    window.show();
    QtShell shell(&window);
    for (MsgButtons buttons : {MsgButtons::OK, MsgButtons::YesNo}) {
        int checked = 0;
        WhenBoxShows([&checked](QMessageBox& box) {
            for (QAbstractButton* button : box.buttons()) {
                EXPECT_TRUE(button->icon().isNull()) << button->text().toStdString();
                ++checked;
            }
            box.buttons().front()->click();
        });
        shell.MsgBox(u"終了しました", buttons, MsgIcon::None, u"軽減税率使用区分変更");
        EXPECT_EQ(checked, buttons == MsgButtons::OK ? 1 : 2);
    }
    QApplication::setStyle(QStyleFactory::create(styleName));
}

}  // namespace
}  // namespace rivo::qt
