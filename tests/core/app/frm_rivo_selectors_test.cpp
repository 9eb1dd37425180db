// The two yes/no selector rows: colours, ticks, the recorded choice, the
// execute-button gate, and the re-entry that ClickLock prevents.
#include <gtest/gtest.h>

#include "app/frm_rivo.h"
#include "support/platform/drive_c.h"
#include "support/window/fake_view.h"
#include "support/window/scripted_shell.h"
#include "tax/tax_globals.h"

namespace rivo::test {
namespace {

constexpr Color kInitial = Rgb(192, 255, 192);
constexpr Color kNotChosen = Rgb(206, 255, 206);
constexpr Color kChosen = Rgb(156, 207, 255);

struct RowControls {
    ControlArray button;
    ControlArray check;
    int16_t* option;
};

class Selectors : public ::testing::Test {
  protected:
    // As start-up leaves them: both rows unchosen.
    Selectors() { TaxOption = TaxOptionType{-1, -1}; }

    // Buttons' colours and boxes' ticks of one row, for elements 0 and 1.
    void ExpectRow(const RowControls& row, Color c0, Color c1, int16_t v0, int16_t v1) {
        EXPECT_EQ(form.State(row.button[0]).backColor, c0);
        EXPECT_EQ(form.State(row.button[1]).backColor, c1);
        EXPECT_EQ(form.State(row.check[0]).value, v0);
        EXPECT_EQ(form.State(row.check[1]).value, v1);
        // The view saw the same final state.
        if (view.backColors.count(row.button[0])) {
            EXPECT_EQ((view.backColors[row.button[0]]), c0);
            EXPECT_EQ((view.backColors[row.button[1]]), c1);
        }
    }
    bool ExecuteEnabled() const { return form.State(ctl::SSCommand4).enabled; }

    TempDriveC drive;  // fresh program-wide values
    ScriptedShell shell;
    FakeView view;
    frm_RIVO form{view, shell};
    const RowControls reduced{ctl::SSCommand2, ctl::Check2, &TaxOption.ReducedRate};
    const RowControls standard{ctl::SSCommand3, ctl::Check1, &TaxOption.StandardRate10};
};

TEST_F(Selectors, FreshWindowHasNoChoice) {
    for (const RowControls& row : {reduced, standard}) {
        ExpectRow(row, kInitial, kInitial, 0, 0);
        EXPECT_EQ(*row.option, -1);
    }
    EXPECT_FALSE(ExecuteEnabled());
}

TEST_F(Selectors, ButtonsChooseAndTheExecuteButtonWaitsForBothRows) {
    form.RunClick(ctl::SSCommand2[1]);
    ExpectRow(reduced, kNotChosen, kChosen, 0, 1);
    ExpectRow(standard, kInitial, kInitial, 0, 0);
    EXPECT_EQ(TaxOption.ReducedRate, 1);
    EXPECT_EQ(TaxOption.StandardRate10, -1);
    EXPECT_FALSE(ExecuteEnabled());
    EXPECT_EQ(form.ClickLock, 0);

    form.RunClick(ctl::SSCommand3[0]);
    ExpectRow(standard, kChosen, kNotChosen, 1, 0);
    EXPECT_EQ(TaxOption.StandardRate10, 0);
    EXPECT_TRUE(ExecuteEnabled());
    EXPECT_TRUE((view.enabled[ctl::SSCommand4]));

    // Changing a row's choice moves the tick and the colour.
    form.RunClick(ctl::SSCommand2[0]);
    ExpectRow(reduced, kChosen, kNotChosen, 1, 0);
    EXPECT_EQ(TaxOption.ReducedRate, 0);
    EXPECT_TRUE(ExecuteEnabled());
    // Each handler yields once to the event loop.
    EXPECT_EQ(shell.doEventsCount, 3);
}

TEST_F(Selectors, CheckBoxesActLikeTheirButtons) {
    // The unticked box: same as its button.
    form.RunClick(ctl::Check2[1]);
    ExpectRow(reduced, kNotChosen, kChosen, 0, 1);
    EXPECT_EQ(TaxOption.ReducedRate, 1);

    // The ticked box: the click unticks it, the handler ticks it again.
    const size_t before = view.calls.size();
    form.RunClick(ctl::Check2[1]);
    ExpectRow(reduced, kNotChosen, kChosen, 0, 1);
    EXPECT_EQ(TaxOption.ReducedRate, 1);
    EXPECT_GT(view.calls.size(), before);  // repainted

    form.RunClick(ctl::Check1[0]);
    ExpectRow(standard, kChosen, kNotChosen, 1, 0);
    EXPECT_EQ(TaxOption.StandardRate10, 0);
    EXPECT_TRUE(ExecuteEnabled());
}

// Counts the selector handler runs by watching the event-loop passes: each
// handler run ends in exactly one Check_Job.
TEST_F(Selectors, ProgramChangesOfTheBoxesNeverReenterTheHandler) {
    form.RunClick(ctl::SSCommand2[1]);
    EXPECT_EQ(shell.doEventsCount, 1);
    form.RunClick(ctl::SSCommand2[0]);  // unticks box 1, ticks box 0
    EXPECT_EQ(shell.doEventsCount, 2);
    form.RunClick(ctl::Check2[1]);  // user click: one handler run
    EXPECT_EQ(shell.doEventsCount, 3);
    ExpectRow(reduced, kNotChosen, kChosen, 0, 1);

    // Without the lock, the program's own change would run the handler of
    // the box it clears, which would choose that element instead.
    form.ClickLock = 9;
    form.Check2_Click(0);
    EXPECT_EQ(shell.doEventsCount, 3);
    EXPECT_EQ(TaxOption.ReducedRate, 1);
    form.ClickLock = 0;
}

TEST_F(Selectors, QueuedCheckBoxClickDuringTheYieldIsIgnored) {
    form.RunClick(ctl::SSCommand3[1]);
    // A click on box 0 waits in the queue while the next handler yields.
    shell.pendingInput.push_back([this] {
        EXPECT_EQ(form.ClickLock, 9);
        form.RunClick(ctl::Check1[0]);
    });
    form.RunClick(ctl::SSCommand3[1]);
    // The box keeps the value the click itself gave it; the choice stays.
    EXPECT_EQ(form.State(ctl::Check1[0]).value, 1);
    EXPECT_EQ(form.State(ctl::Check1[1]).value, 1);
    EXPECT_EQ(TaxOption.StandardRate10, 1);
    EXPECT_EQ(form.ClickLock, 0);
}

TEST_F(Selectors, NestedButtonPressDuringTheYieldRunsAndDecides) {
    shell.pendingInput.push_back([this] {
        EXPECT_EQ(form.ClickLock, 9);
        form.RunClick(ctl::SSCommand2[0]);
        EXPECT_EQ(form.ClickLock, 0);
    });
    form.RunClick(ctl::SSCommand2[1]);
    // The nested press ran last and decided the row.
    ExpectRow(reduced, kChosen, kNotChosen, 1, 0);
    EXPECT_EQ(TaxOption.ReducedRate, 0);
    EXPECT_EQ(form.ClickLock, 0);
    EXPECT_EQ(shell.doEventsCount, 2);
}

TEST_F(Selectors, ClicksOnDisabledControlsAreNotDelivered) {
    form.RunClick(ctl::SSCommand4);  // disabled: nothing happens
    EXPECT_TRUE(shell.messages.empty());
    form.RunClick({u"Nothing", 3});
    EXPECT_TRUE(view.calls.empty());
}

}  // namespace
}  // namespace rivo::test
