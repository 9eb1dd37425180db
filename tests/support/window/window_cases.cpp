// The scenarios on the real window: the loaded window, the selector rows by
// mouse and by keyboard, the execute button answered No and Yes, the exit
// button, closing the window, and a failure of the system inside a handler.
#include "support/window/window_cases.h"

#include <gtest/gtest.h>

#include <new>

#include "app/selector_colors.h"
#include "platform/error_output.h"
#include "support/db/sqlite_file.h"
#include "support/platform/stderr_text.h"
#include "tax/tax_globals.h"

namespace rivo::test {

namespace {

std::string StoreRow(const TempDriveC& drive) {
    return QuerySqliteFile(drive.Path("MSSQL/POS01/MSTORI.db"),
                           "SELECT TaxRFlg || ',' || TaxRituR || ',' || TaxRitu || ',' ||"
                           " IFNULL(DenTeseOkDate, 'NULL') || ',' || SaisyuKosinDate || ',' ||"
                           " SaisyuKosinFlg FROM MTMISE WHERE MiseID = 12");
}

// Tabs until `id` has the focus; false when a whole round did not reach it.
bool TabTo(WindowProbe& probe, const ControlId& id) {
    for (int i = 0; i < 12; ++i) {
        if (probe.Focused() == id) return true;
        probe.Tab();
    }
    return probe.Focused() == id;
}

void LoadedWindowShowsTheStoreAndNoChoice(WindowUnderTest& w) {
    WindowProbe& p = w.probe;
    EXPECT_EQ(p.Caption(ctl::SSPanel7), u"通常");
    EXPECT_EQ(p.Caption(ctl::SSPanel8), u"8%");
    EXPECT_EQ(p.Caption(ctl::SSPanel9), u"8%");
    EXPECT_EQ(p.Caption(ctl::Label1[2]),
              u"注意）軽減税率の対象商品は、「店販登録」で軽減税率\r\n"
              u"　　　対象区分の変更を忘れずに行って下さい！");
    EXPECT_EQ(p.BackColor(ctl::Label5), Rgb(0, 134, 189));
    for (int16_t k : {0, 1}) {
        EXPECT_EQ(p.Painted(ctl::SSCommand2[k]), kChoiceInitial);
        EXPECT_EQ(p.Painted(ctl::SSCommand3[k]), kChoiceInitial);
        EXPECT_FALSE(p.Ticked(ctl::Check1[k]));
        EXPECT_FALSE(p.Ticked(ctl::Check2[k]));
    }
    EXPECT_FALSE(p.Enabled(ctl::SSCommand4));
    EXPECT_EQ(p.Focused(), ctl::SSCommand5);
    EXPECT_EQ(TaxOption.ReducedRate, -1);
    EXPECT_EQ(TaxOption.StandardRate10, -1);
    EXPECT_TRUE(w.shell.messages.empty());
    EXPECT_TRUE(p.Centred());
}

void ButtonsRecordTheChoiceAndBothRowsEnableExecute(WindowUnderTest& w) {
    WindowProbe& p = w.probe;
    p.Click(ctl::SSCommand2[1]);
    EXPECT_EQ(TaxOption.ReducedRate, 1);
    EXPECT_EQ(p.Painted(ctl::SSCommand2[1]), kChosen);
    EXPECT_EQ(p.Painted(ctl::SSCommand2[0]), kNotChosen);
    EXPECT_TRUE(p.Ticked(ctl::Check2[1]));
    EXPECT_FALSE(p.Ticked(ctl::Check2[0]));
    EXPECT_EQ(p.Painted(ctl::SSCommand3[0]), kChoiceInitial);
    EXPECT_FALSE(p.Enabled(ctl::SSCommand4));

    p.Click(ctl::SSCommand3[0]);
    EXPECT_EQ(TaxOption.StandardRate10, 0);
    EXPECT_EQ(p.Painted(ctl::SSCommand3[0]), kChosen);
    EXPECT_EQ(p.Painted(ctl::SSCommand3[1]), kNotChosen);
    EXPECT_TRUE(p.Ticked(ctl::Check1[0]));
    EXPECT_TRUE(p.Enabled(ctl::SSCommand4));

    // Changing a row's mind moves the tick and the colour with it.
    p.Click(ctl::SSCommand2[0]);
    EXPECT_EQ(TaxOption.ReducedRate, 0);
    EXPECT_EQ(p.Painted(ctl::SSCommand2[0]), kChosen);
    EXPECT_EQ(p.Painted(ctl::SSCommand2[1]), kNotChosen);
    EXPECT_TRUE(p.Ticked(ctl::Check2[0]));
    EXPECT_FALSE(p.Ticked(ctl::Check2[1]));
    EXPECT_TRUE(p.Enabled(ctl::SSCommand4));
    EXPECT_TRUE(w.app.Form().State(ctl::SSCommand2[0]).chosen);
    EXPECT_FALSE(w.app.Form().State(ctl::SSCommand2[1]).chosen);
}

void CheckBoxesActLikeTheirButtonsAndNeverUntickARow(WindowUnderTest& w) {
    WindowProbe& p = w.probe;
    // An unticked box selects its choice, as its button does.
    p.Click(ctl::Check1[1]);
    EXPECT_EQ(TaxOption.StandardRate10, 1);
    EXPECT_TRUE(p.Ticked(ctl::Check1[1]));
    EXPECT_FALSE(p.Ticked(ctl::Check1[0]));
    EXPECT_EQ(p.Painted(ctl::SSCommand3[1]), kChosen);
    EXPECT_EQ(p.Painted(ctl::SSCommand3[0]), kNotChosen);

    // The ticked box clicked again stays ticked and nothing changes.
    p.Click(ctl::Check1[1]);
    EXPECT_EQ(TaxOption.StandardRate10, 1);
    EXPECT_TRUE(p.Ticked(ctl::Check1[1]));
    EXPECT_FALSE(p.Ticked(ctl::Check1[0]));
    EXPECT_EQ(p.Painted(ctl::SSCommand3[1]), kChosen);
    EXPECT_FALSE(p.Enabled(ctl::SSCommand4));

    p.Click(ctl::Check2[0]);
    EXPECT_EQ(TaxOption.ReducedRate, 0);
    EXPECT_TRUE(p.Enabled(ctl::SSCommand4));
    // What the screen shows is what the window's logic holds.
    for (const ControlArray& box : {ctl::Check1, ctl::Check2}) {
        for (int16_t k : {0, 1}) {
            EXPECT_EQ(p.Ticked(box[k]), w.app.Form().State(box[k]).value == 1);
        }
    }
}

void DisabledExecuteTakesNoClick(WindowUnderTest& w) {
    w.probe.Click(ctl::SSCommand4);
    EXPECT_TRUE(w.shell.messages.empty());
    EXPECT_FALSE(w.app.EndedWith());
}

void ExecuteAnsweredNoChangesNothing(WindowUnderTest& w) {
    WindowProbe& p = w.probe;
    const std::string before = StoreRow(w.drive);
    p.Click(ctl::SSCommand2[1]);
    p.Click(ctl::SSCommand3[1]);
    w.shell.SetNextAnswer(MsgAnswer::No);
    p.Click(ctl::SSCommand4);
    ASSERT_EQ(w.shell.messages.size(), 1U);
    EXPECT_EQ(w.shell.messages[0].text, u"変更開始しますか？");
    EXPECT_EQ(w.shell.messages[0].buttons, MsgButtons::YesNo);
    EXPECT_EQ(w.shell.messages[0].icon, MsgIcon::Question);
    EXPECT_EQ(w.shell.messages[0].title, u"軽減税率使用区分変更");
    EXPECT_TRUE(p.WindowVisible());
    EXPECT_TRUE(p.WindowEnabled());
    EXPECT_TRUE(p.Enabled(ctl::SSCommand4));
    EXPECT_FALSE(w.app.EndedWith());
    EXPECT_EQ(StoreRow(w.drive), before);
}

void ExecuteAnsweredYesWritesTheStoreRowAndEndsNormally(WindowUnderTest& w) {
    WindowProbe& p = w.probe;
    p.Click(ctl::SSCommand2[1]);
    p.Click(ctl::SSCommand3[1]);
    w.shell.SetNextAnswer(MsgAnswer::Yes);
    w.shell.SetNextAnswer(MsgAnswer::OK);
    p.Click(ctl::SSCommand4);
    ASSERT_EQ(w.shell.messages.size(), 2U);
    EXPECT_EQ(w.shell.messages[1].text, u"終了しました");
    EXPECT_EQ(w.app.EndedWith(), std::optional<int>(kExitNormal));
    EXPECT_FALSE(p.WindowVisible());
    EXPECT_EQ(StoreRow(w.drive), "1,8,10,2019/10/01,2019/10/01,2");
}

void ExitButtonUnloadsAndEndsNormally(WindowUnderTest& w) {
    w.probe.Click(ctl::SSCommand5);
    EXPECT_EQ(w.app.EndedWith(), std::optional<int>(kExitNormal));
    EXPECT_TRUE(w.app.Form().Unloaded());
    EXPECT_FALSE(w.probe.WindowVisible());
}

void ClosingTheWindowRunsTheUnloadStep(WindowUnderTest& w) {
    EXPECT_TRUE(w.probe.Close());
    EXPECT_TRUE(w.app.Form().Unloaded());
    EXPECT_FALSE(w.app.EndedWith());
    EXPECT_EQ(w.app.Form().MainCn, nullptr);
}

// A close that arrives while the change is being written (the window is
// disabled then) is refused: the connection stays for the transaction.
void ClosingIsRefusedWhileTheChangeIsWritten(WindowUnderTest& w) {
    WindowProbe& p = w.probe;
    p.Click(ctl::SSCommand2[1]);
    p.Click(ctl::SSCommand3[1]);
    std::optional<bool> closed;
    bool enabledThen = true;
    w.shell.pendingInput.push_back([&w, &closed, &enabledThen] {
        enabledThen = w.probe.WindowEnabled();
        closed = w.probe.Close();
    });
    w.shell.SetNextAnswer(MsgAnswer::Yes);
    p.Click(ctl::SSCommand4);
    ASSERT_TRUE(closed.has_value());
    EXPECT_FALSE(enabledThen);
    EXPECT_FALSE(*closed);
    // The change went through to its end as if nothing had been asked.
    EXPECT_EQ(w.app.EndedWith(), std::optional<int>(kExitNormal));
    EXPECT_EQ(StoreRow(w.drive), "1,8,10,2019/10/01,2019/10/01,2");
}

// Tab reaches every button in the window's focus order, and Return presses
// the focused one as Space does; Escape does nothing on the main window.
void ReturnPressesTheFocusedButton(WindowUnderTest& w) {
    WindowProbe& p = w.probe;
    p.Escape();
    EXPECT_TRUE(p.WindowVisible());
    EXPECT_FALSE(w.app.EndedWith());

    ASSERT_TRUE(TabTo(p, ctl::SSCommand2[1]));
    p.Return();
    EXPECT_EQ(TaxOption.ReducedRate, 1);
    EXPECT_EQ(p.Painted(ctl::SSCommand2[1]), kChosen);
    EXPECT_FALSE(p.Enabled(ctl::SSCommand4));

    ASSERT_TRUE(TabTo(p, ctl::SSCommand3[0]));
    p.KeypadEnter();
    EXPECT_EQ(TaxOption.StandardRate10, 0);
    EXPECT_TRUE(p.Enabled(ctl::SSCommand4));

    ASSERT_TRUE(TabTo(p, ctl::SSCommand3[1]));
    p.Space();
    EXPECT_EQ(TaxOption.StandardRate10, 1);

    // Round the focus order to the execute button, usable now.
    ASSERT_TRUE(TabTo(p, ctl::SSCommand4));
    w.shell.SetNextAnswer(MsgAnswer::No);
    p.Return();
    ASSERT_EQ(w.shell.messages.size(), 1U);
    EXPECT_EQ(w.shell.messages[0].text, u"変更開始しますか？");
    EXPECT_FALSE(w.app.EndedWith());

    ASSERT_TRUE(TabTo(p, ctl::SSCommand5));
    p.Return();
    EXPECT_EQ(w.app.EndedWith(), std::optional<int>(kExitNormal));
}

// Return on a check box does what Space does: it ticks the box, and the
// row takes that choice; a ticked box stays ticked.
void ReturnOnACheckBoxDoesWhatSpaceDoes(WindowUnderTest& w) {
    WindowProbe& p = w.probe;
    ASSERT_TRUE(TabTo(p, ctl::Check2[0]));
    p.Return();
    EXPECT_TRUE(p.Ticked(ctl::Check2[0]));
    EXPECT_EQ(TaxOption.ReducedRate, 0);
    EXPECT_EQ(p.Painted(ctl::SSCommand2[0]), kChosen);
    p.Return();
    EXPECT_TRUE(p.Ticked(ctl::Check2[0]));
    EXPECT_EQ(TaxOption.ReducedRate, 0);

    ASSERT_TRUE(TabTo(p, ctl::Check1[1]));
    p.Space();
    EXPECT_TRUE(p.Ticked(ctl::Check1[1]));
    EXPECT_EQ(TaxOption.StandardRate10, 1);
    EXPECT_TRUE(p.Enabled(ctl::SSCommand4));
}

void FocusIsShownOnACheckBox(WindowUnderTest& w) {
    WindowProbe& p = w.probe;
    const ControlId box = ctl::Check2[1];
    EXPECT_FALSE(p.FocusFrameShown(box));
    ASSERT_TRUE(TabTo(p, box));
    EXPECT_TRUE(p.FocusFrameShown(box));
    p.Tab();
    EXPECT_FALSE(p.FocusFrameShown(box));
}

// A failure that is not a run-time error, thrown inside a handler (here
// from the event-loop pass the selector's handler runs, as memory may fail
// there), ends in the one report: the box titled with the application
// title, the same bytes on standard error, the window unloaded, status 1.
void FailureInsideAHandlerIsTheOneReport(WindowUnderTest& w) {
    WindowProbe& p = w.probe;
    const std::string before = StoreRow(w.drive);
    w.shell.pendingInput.push_back([] { throw std::bad_alloc(); });
    testing::internal::CaptureStderr();
    p.Click(ctl::SSCommand2[1]);
    const std::string err = testing::internal::GetCapturedStderr();
    ASSERT_EQ(w.shell.messages.size(), 1U);
    const std::u16string report = u"実行時エラー '7':\r\n\r\nメモリが不足しています。";
    EXPECT_EQ(w.shell.messages[0].text, report);
    EXPECT_EQ(w.shell.messages[0].title, u"軽減税率使用区分変更");
    EXPECT_EQ(WithoutCr(err), WithoutCr(platform::ErrorReportBytes(report)));
    EXPECT_EQ(w.app.EndedWith(), std::optional<int>(kExitRuntimeError));
    EXPECT_TRUE(w.app.Form().Unloaded());
    EXPECT_EQ(w.app.Form().MainCn, nullptr);
    EXPECT_FALSE(p.WindowVisible());
    EXPECT_EQ(StoreRow(w.drive), before);
}

}  // namespace

const std::vector<WindowCase>& WindowCases() {
    static const std::vector<WindowCase> cases = {
        {"LoadedWindowShowsTheStoreAndNoChoice", LoadedWindowShowsTheStoreAndNoChoice},
        {"ButtonsRecordTheChoiceAndBothRowsEnableExecute",
         ButtonsRecordTheChoiceAndBothRowsEnableExecute},
        {"CheckBoxesActLikeTheirButtonsAndNeverUntickARow",
         CheckBoxesActLikeTheirButtonsAndNeverUntickARow},
        {"DisabledExecuteTakesNoClick", DisabledExecuteTakesNoClick},
        {"ExecuteAnsweredNoChangesNothing", ExecuteAnsweredNoChangesNothing},
        {"ExecuteAnsweredYesWritesTheStoreRowAndEndsNormally",
         ExecuteAnsweredYesWritesTheStoreRowAndEndsNormally},
        {"ExitButtonUnloadsAndEndsNormally", ExitButtonUnloadsAndEndsNormally},
        {"ClosingTheWindowRunsTheUnloadStep", ClosingTheWindowRunsTheUnloadStep},
        {"ClosingIsRefusedWhileTheChangeIsWritten", ClosingIsRefusedWhileTheChangeIsWritten},
        {"ReturnPressesTheFocusedButton", ReturnPressesTheFocusedButton},
        {"ReturnOnACheckBoxDoesWhatSpaceDoes", ReturnOnACheckBoxDoesWhatSpaceDoes},
        {"FocusIsShownOnACheckBox", FocusIsShownOnACheckBox},
        {"FailureInsideAHandlerIsTheOneReport", FailureInsideAHandlerIsTheOneReport},
    };
    return cases;
}

}  // namespace rivo::test
