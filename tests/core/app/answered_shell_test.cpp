// What every skin's shell shares (AnsweredShell): answers queued in advance
// are taken in order without a box being shown, every box asked for is
// recorded with its buttons, icon and title, and a box without a queued
// answer is left to be shown.
#include <gtest/gtest.h>

#include <optional>

#include "app/answered_shell.h"

namespace rivo {
namespace {

// A skin's shell reduced to its use of AnsweredShell: the boxes it would
// have shown are counted and answered OK.
class CountingShell : public AnsweredShell {
  public:
    MsgAnswer MsgBox(const std::u16string& text, MsgButtons buttons, MsgIcon icon,
                     const std::u16string& title) override {
        if (auto answer = RecordMessage(text, buttons, icon, title)) return *answer;
        ++shown;
        return MsgAnswer::OK;
    }
    void DoEvents() override {}
    bool PrevInstance() override { return false; }
    void UnloadWindow() override {}
    [[noreturn]] void EndProcess(int status) override { throw ProcessExit{status}; }

    int shown = 0;
};

class AnsweredShellTest : public ::testing::Test {
  protected:
    void SetUp() override {
        AnsweredShell::ClearNextAnswers();
        AnsweredShell::ClearMessages();
    }
    void TearDown() override { AnsweredShell::ClearNextAnswers(); }
};

TEST_F(AnsweredShellTest, AnswersGivenInAdvanceAreTakenInOrderAndRecorded) {
    CountingShell shell;
    AnsweredShell::SetNextAnswer(MsgAnswer::No);
    AnsweredShell::SetNextAnswer(MsgAnswer::OK);
    EXPECT_EQ(shell.MsgBox(u"変更開始しますか？", MsgButtons::YesNo, MsgIcon::Question,
                           u"軽減税率使用区分変更"),
              MsgAnswer::No);
    EXPECT_EQ(shell.MsgBox(u"終了しました", MsgButtons::OK, MsgIcon::None, u"軽減税率使用区分変更"),
              MsgAnswer::OK);
    EXPECT_EQ(shell.shown, 0);
    ASSERT_EQ(AnsweredShell::Messages().size(), 2U);
    EXPECT_EQ(AnsweredShell::Messages()[0].text, u"変更開始しますか？");
    EXPECT_EQ(AnsweredShell::Messages()[0].buttons, MsgButtons::YesNo);
    EXPECT_EQ(AnsweredShell::Messages()[0].icon, MsgIcon::Question);
    EXPECT_EQ(AnsweredShell::Messages()[1].text, u"終了しました");
    EXPECT_EQ(AnsweredShell::Messages()[1].title, u"軽減税率使用区分変更");
}

TEST_F(AnsweredShellTest, ABoxWithoutAQueuedAnswerIsShownAndStillRecorded) {
    CountingShell shell;
    AnsweredShell::SetNextAnswer(MsgAnswer::Yes);
    shell.MsgBox(u"変更開始しますか？", MsgButtons::YesNo, MsgIcon::Question, u"t");
    shell.MsgBox(u"終了しました", MsgButtons::OK, MsgIcon::None, u"t");
    EXPECT_EQ(shell.shown, 1);
    EXPECT_EQ(AnsweredShell::Messages().size(), 2U);

    // Cleared answers are not taken; a cleared record starts again.
    AnsweredShell::SetNextAnswer(MsgAnswer::No);
    AnsweredShell::ClearNextAnswers();
    AnsweredShell::ClearMessages();
    shell.MsgBox(u"終了しました", MsgButtons::OK, MsgIcon::None, u"t");
    EXPECT_EQ(shell.shown, 2);
    ASSERT_EQ(AnsweredShell::Messages().size(), 1U);
}

}  // namespace
}  // namespace rivo
