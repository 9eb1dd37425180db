// The execute button: the confirmation, the work-folder and register-date
// checks, the rewrite of the store's MTMISE rows in one transaction (rows
// and statement trace), and the cases where nothing may be left changed.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <tuple>

#include "db/ado/provider.h"
#include "platform/error_output.h"
#include "support/db/forwarding_provider.h"
#include "support/platform/stderr_text.h"
#include "support/window/window_fixture.h"
#include "tax/tax_globals.h"

namespace rivo::test {
namespace {

constexpr const char* kRowsQuery =
    "SELECT rowid, MiseID, SyoriDate, TaxRFlg, TaxRitu, TaxRituR, DenTeseOkDate, TaxMarutani, "
    "TaxMaruFlg, SaisyuKosinDate, SaisyuKosinFlg FROM MTMISE ORDER BY rowid";

class Execute : public WindowTest {
  protected:
    // Store 12 with one row stamped with the register date, one stamped with
    // another day, one marked 9 and one with Null stamps; store 13 beside it.
    void AddStoreRows(const std::string& syoriDate = "'2019/10/01'") {
        store.AddMise(12, syoriDate, "0", "8", "5", syoriDate, "1");
        store.AddMise(12, syoriDate, "0", "8", "5", "'2019/09/01'", "1");
        store.AddMise(12, syoriDate, "0", "8", "5", "'2019/09/01'", "9");
        store.AddMise(12, syoriDate, "0", "8", "5", "NULL", "NULL");
        store.AddMise(13, syoriDate, "0", "8", "5", "'2019/09/01'", "1");
    }
    std::vector<StoreRow> Rows() const { return store.Query("MSTORI", kRowsQuery); }
    std::vector<std::string> TraceTexts() const {
        std::vector<std::string> out;
        for (const std::string& line : Trace()) {
            const size_t tab = line.find('\t');
            out.push_back(tab == std::string::npos ? line : line.substr(tab + 1));
        }
        return out;
    }
    std::vector<std::string> Updates() const {
        std::vector<std::string> out;
        for (const std::string& t : TraceTexts()) {
            if (t.find("Update") != std::string::npos) out.push_back(t);
        }
        return out;
    }
    bool Traced(const std::string& text) const {
        for (const std::string& t : TraceTexts()) {
            if (t == text) return true;
        }
        return false;
    }
    // The window is back, usable, with the connection still open.
    void ExpectBackInTheWindow() {
        EXPECT_TRUE(form->State(ctl::SSCommand4).enabled);
        EXPECT_TRUE(form->WindowEnabled());
        EXPECT_FALSE(form->Unloaded());
        ASSERT_NE(form->MainCn, nullptr);
        EXPECT_EQ(form->MainCn->State(), ado::adStateOpen);
    }
};

std::optional<std::string> S(const char* text) {
    return std::string(text);
}

struct OptionCase {
    int16_t reduced, standard;
    const char* statement1;
    const char* statement2;
};

// How the test log names a case: its two answers.
void PrintTo(const OptionCase& c, std::ostream* os) {
    *os << "reduced " << c.reduced << ", standard " << c.standard;
}

const OptionCase kOptionCases[] = {
    {0, 0,
     " Update mstori.dbo.mtmise  set  TaxRFlg = 0  Where  SaisyuKosinDate = '2019/10/01' and  "
     "SaisyuKosinFlg <> 9  and miseid = 12 ",
     " Update mstori.dbo.mtmise  set  TaxRFlg = 0 , SaisyuKosinDate = '2019/10/01',  "
     "SaisyuKosinFlg = 2  Where  SaisyuKosinDate <> '2019/10/01' and  SaisyuKosinFlg <> 9  "
     "and miseid = 12 "},
    {0, 1,
     " Update mstori.dbo.mtmise  set  TaxRFlg = 0  ,TaxRitu = 10  ,DenTeseOkDate = "
     "'2019/10/01'  Where  SaisyuKosinDate = '2019/10/01' and  SaisyuKosinFlg <> 9  and "
     "miseid = 12 ",
     " Update mstori.dbo.mtmise  set  TaxRFlg = 0  ,TaxRitu = 10  ,DenTeseOkDate = "
     "'2019/10/01' , SaisyuKosinDate = '2019/10/01',  SaisyuKosinFlg = 2  Where  "
     "SaisyuKosinDate <> '2019/10/01' and  SaisyuKosinFlg <> 9  and miseid = 12 "},
    {1, 0,
     " Update mstori.dbo.mtmise  set  TaxRFlg = 1  ,TaxRituR = 8  Where  SaisyuKosinDate = "
     "'2019/10/01' and  SaisyuKosinFlg <> 9  and miseid = 12 ",
     " Update mstori.dbo.mtmise  set  TaxRFlg = 1  ,TaxRituR = 8 , SaisyuKosinDate = "
     "'2019/10/01',  SaisyuKosinFlg = 2  Where  SaisyuKosinDate <> '2019/10/01' and  "
     "SaisyuKosinFlg <> 9  and miseid = 12 "},
    {1, 1,
     " Update mstori.dbo.mtmise  set  TaxRFlg = 1  ,TaxRituR = 8  ,TaxRitu = 10  "
     ",DenTeseOkDate = '2019/10/01'  Where  SaisyuKosinDate = '2019/10/01' and  "
     "SaisyuKosinFlg <> 9  and miseid = 12 ",
     " Update mstori.dbo.mtmise  set  TaxRFlg = 1  ,TaxRituR = 8  ,TaxRitu = 10  "
     ",DenTeseOkDate = '2019/10/01' , SaisyuKosinDate = '2019/10/01',  SaisyuKosinFlg = 2  "
     "Where  SaisyuKosinDate <> '2019/10/01' and  SaisyuKosinFlg <> 9  and miseid = 12 "},
};

class ExecuteOptions : public Execute, public testing::WithParamInterface<OptionCase> {};

TEST_P(ExecuteOptions, RewriteTheStoreRowsByTheStampingConvention) {
    const OptionCase& c = GetParam();
    SCOPED_TRACE(testing::Message()
                 << "ReducedRate " << c.reduced << ", StandardRate10 " << c.standard);
    Install();
    AddStoreRows();
    const auto before = Rows();
    LoadAndChoose(c.reduced, c.standard);

    EXPECT_EQ(Click(ctl::SSCommand4), kExitNormal);
    EXPECT_EQ(Messages(), (std::vector<std::string>{"変更開始しますか？", "終了しました"}));
    EXPECT_EQ(shell.messages[0].buttons, MsgButtons::YesNo);
    EXPECT_EQ(shell.messages[0].icon, MsgIcon::Question);
    EXPECT_EQ(shell.messages[1].icon, MsgIcon::None);
    EXPECT_EQ(shell.messages[1].title, u"軽減税率使用区分変更");
    EXPECT_EQ(form->MainCn, nullptr);
    EXPECT_EQ(TmpDir, u"C:\\TRVAH\\TMP");

    EXPECT_EQ(Updates(), (std::vector<std::string>{c.statement1, c.statement2}));
    const auto texts = TraceTexts();
    const auto at = [&](const std::string& t) {
        return std::find(texts.begin(), texts.end(), t) - texts.begin();
    };
    EXPECT_LT(at("BeginTrans"), at(c.statement1));
    EXPECT_LT(at(c.statement2), at("CommitTrans"));
    EXPECT_LT(at("CommitTrans"), static_cast<long>(texts.size()));
    EXPECT_FALSE(Traced("RollbackTrans"));

    const auto after = Rows();
    ASSERT_EQ(after.size(), 5u);
    const auto taxRituR = c.reduced == 1 ? S("8") : S("5");
    const auto taxRitu = c.standard == 1 ? S("10") : S("8");
    const auto denTese = c.standard == 1 ? S("2019/10/01") : S("2014/04/01");
    const auto taxRFlg = c.reduced == 1 ? S("1") : S("0");
    for (size_t i : {0u, 1u}) {
        EXPECT_EQ(after[i][3], taxRFlg);
        EXPECT_EQ(after[i][4], taxRitu);
        EXPECT_EQ(after[i][5], taxRituR);
        EXPECT_EQ(after[i][6], denTese);
    }
    // Already stamped with the day: stamp kept.
    EXPECT_EQ(after[0][9], S("2019/10/01"));
    EXPECT_EQ(after[0][10], S("1"));
    // Another day: stamped.
    EXPECT_EQ(after[1][9], S("2019/10/01"));
    EXPECT_EQ(after[1][10], S("2"));
    // Marked 9, Null stamps, another store: untouched.
    for (size_t i : {2u, 3u, 4u}) EXPECT_EQ(after[i], before[i]);
}

INSTANTIATE_TEST_SUITE_P(AllChoices, ExecuteOptions, testing::ValuesIn(kOptionCases),
                         [](const testing::TestParamInfo<OptionCase>& info) {
                             return "Reduced" + std::to_string(info.param.reduced) + "Standard" +
                                    std::to_string(info.param.standard);
                         });

TEST_F(Execute, StandardRateKeptDoesNotLookAtTheRegisterDate) {
    Install();
    AddStoreRows("'2019/09/30'");
    LoadAndChoose(1, 0);
    EXPECT_EQ(Click(ctl::SSCommand4), kExitNormal);
    const auto rows = Rows();
    EXPECT_EQ(rows[1][9], S("2019/09/30"));  // target day is the register date
    EXPECT_EQ(rows[1][4], S("8"));           // standard rate unchanged
    EXPECT_EQ(rows[1][3], S("1"));
}

struct DateCase {
    const char* syoriDate;
    bool refused;
    const char* name;
};

void PrintTo(const DateCase& c, std::ostream* os) {
    *os << "SyoriDate " << c.syoriDate;
}

class ExecuteDates : public Execute, public testing::WithParamInterface<DateCase> {};

TEST_P(ExecuteDates, RegisterDateRuleWhenTheStandardRateChanges) {
    const DateCase& c = GetParam();
    SCOPED_TRACE(c.syoriDate);
    Install();
    AddStoreRows(c.syoriDate);
    const auto before = Rows();
    LoadAndChoose(0, 1);
    if (c.refused) {
        EXPECT_EQ(Click(ctl::SSCommand4), std::nullopt);
        EXPECT_EQ(Messages(),
                  (std::vector<std::string>{"変更開始しますか？",
                                            "レジ日付は2019年10月01日以降ではありません"}));
        EXPECT_EQ(shell.messages[1].buttons, MsgButtons::OK);
        EXPECT_EQ(shell.messages[1].icon, MsgIcon::None);
        EXPECT_EQ(Rows(), before);
        EXPECT_TRUE(Updates().empty());
        EXPECT_FALSE(Traced("BeginTrans"));
        ExpectBackInTheWindow();
        form->RunUnload();
    } else {
        EXPECT_EQ(Click(ctl::SSCommand4), kExitNormal);
        EXPECT_EQ(Rows()[1][4], S("10"));
    }
}

INSTANTIATE_TEST_SUITE_P(Dates, ExecuteDates,
                         testing::Values(DateCase{"'2019/10/01'", false, "EqualDay"},
                                         DateCase{"'2019/09/30'", true, "DayBefore"},
                                         DateCase{"NULL", true, "Null"},
                                         DateCase{"'2019/10/01 09:00:00'", false, "DateTime"}),
                         [](const testing::TestParamInfo<DateCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(Execute, NoAnswerChangesNothing) {
    Install();
    AddStoreRows();
    const auto before = Rows();
    LoadAndChoose(1, 1);
    shell.SetNextAnswer(MsgAnswer::No);
    EXPECT_EQ(Click(ctl::SSCommand4), std::nullopt);
    EXPECT_EQ(Messages(), std::vector<std::string>{"変更開始しますか？"});
    EXPECT_EQ(Rows(), before);
    EXPECT_TRUE(Updates().empty());
    ExpectBackInTheWindow();
    // The user can still go on.
    EXPECT_EQ(Click(ctl::SSCommand4), kExitNormal);
    EXPECT_EQ(Rows()[1][3], S("1"));
}

TEST_F(Execute, MissingWorkFolderReturnsSilently) {
    Install();
    AddStoreRows();
    std::filesystem::remove_all(drive.Path("TRVAH/TMP"));
    const auto before = Rows();
    LoadAndChoose(1, 1);
    EXPECT_EQ(Click(ctl::SSCommand4), std::nullopt);
    EXPECT_EQ(Messages(), std::vector<std::string>{"変更開始しますか？"});
    EXPECT_EQ(TmpDir, u"");
    EXPECT_EQ(Rows(), before);
    EXPECT_FALSE(Traced("BeginTrans"));
    ExpectBackInTheWindow();
}

TEST_F(Execute, WindowIsDisabledBeforeTheTransactionAndInputIsNotTakenAnyMore) {
    Install();
    AddStoreRows();
    LoadAndChoose(1, 1);
    const size_t yieldsBefore = static_cast<size_t>(shell.doEventsCount);
    const size_t callsBefore = view.calls.size();
    // A press queued while the window is disabled is not delivered.
    shell.pendingInput.push_back([this] {
        EXPECT_FALSE(view.windowEnabled);
        form->RunClick(ctl::SSCommand2[0]);
        form->RunClick(ctl::SSCommand4);
    });
    EXPECT_EQ(Click(ctl::SSCommand4), kExitNormal);
    EXPECT_EQ(static_cast<size_t>(shell.doEventsCount), yieldsBefore + 1);
    ASSERT_GE(view.calls.size(), callsBefore + 2);
    EXPECT_EQ(view.calls[callsBefore].op, ViewCall::Op::Enabled);
    EXPECT_EQ(view.calls[callsBefore].id, ctl::SSCommand4);
    EXPECT_EQ(view.calls[callsBefore].value, 0);
    EXPECT_EQ(view.calls[callsBefore + 1].op, ViewCall::Op::WindowEnabled);
    EXPECT_EQ(TaxOption.ReducedRate, 1);
    EXPECT_EQ(Rows()[1][3], S("1"));
}

// The store has no row: nothing would change, so the change is rolled back
// and reported instead of announcing success.
TEST_F(Execute, NoRowOfTheStoreIsReportedNotCompleted) {
    Install();
    store.AddMise(13);
    const auto before = Rows();
    // Without a row the register date is empty; keep the standard rate and
    // give the date by hand, as a row found on the way would.
    ASSERT_EQ(Load(), std::nullopt);
    SyoriDate = u"2019/10/01";
    Click(ctl::SSCommand2[1]);
    Click(ctl::SSCommand3[0]);
    EXPECT_EQ(Click(ctl::SSCommand4), kExitRefused);
    EXPECT_EQ(Messages(), (std::vector<std::string>{"変更開始しますか？",
                                                    "変更対象の店舗データがありません\r\n"
                                                    "変更を中止しました"}));
    EXPECT_EQ(shell.messages[1].icon, MsgIcon::None);
    EXPECT_EQ(shell.messages[1].title, u"軽減税率使用区分変更");
    EXPECT_TRUE(Traced("RollbackTrans"));
    EXPECT_FALSE(Traced("CommitTrans"));
    EXPECT_EQ(Rows(), before);
    EXPECT_EQ(form->MainCn, nullptr);
}

// Rows whose stamps are all marked 9 are not the store's data to change.
TEST_F(Execute, OnlyExcludedRowsCountAsNoRow) {
    Install();
    store.AddMise(12, "'2019/10/01'", "0", "8", "5", "'2019/09/01'", "9");
    const auto before = Rows();
    LoadAndChoose(1, 1);
    EXPECT_EQ(Click(ctl::SSCommand4), kExitRefused);
    EXPECT_EQ(Rows(), before);
}

// Without a register date the rows would be stamped with an empty day.
TEST_F(Execute, EmptyRegisterDateWithTheStandardRateKeptStopsBeforeAnyChange) {
    Install();
    AddStoreRows("NULL");
    const auto before = Rows();
    LoadAndChoose(1, 0);
    EXPECT_EQ(SyoriDate, u"");
    EXPECT_EQ(Click(ctl::SSCommand4), std::nullopt);
    EXPECT_EQ(Messages(),
              (std::vector<std::string>{"変更開始しますか？",
                                        "レジ日付が取得できません\r\n変更を中止しました"}));
    EXPECT_EQ(shell.messages[1].buttons, MsgButtons::OK);
    EXPECT_EQ(shell.messages[1].icon, MsgIcon::None);
    EXPECT_EQ(Rows(), before);
    EXPECT_FALSE(Traced("BeginTrans"));
    ExpectBackInTheWindow();
}

TEST_F(Execute, FailingStampingStatementLeavesTheDatabaseExactlyAsBefore) {
    Install();
    AddStoreRows();
    // Only the stamping statement changes a row's last-update day.
    store.Exec("MSTORI",
               "CREATE TRIGGER refuse_stamp BEFORE UPDATE ON MTMISE "
               "WHEN NEW.SaisyuKosinDate IS NOT OLD.SaisyuKosinDate "
               "BEGIN SELECT RAISE(ABORT, 'stamp refused'); END;");
    const auto before = Rows();
    LoadAndChoose(1, 1);
    testing::internal::CaptureStderr();
    EXPECT_EQ(Click(ctl::SSCommand4), kExitRuntimeError);
    const std::string err = testing::internal::GetCapturedStderr();
    ASSERT_EQ(Updates().size(), 2u);  // the first statement ran and changed a row
    EXPECT_TRUE(Traced("RollbackTrans"));
    EXPECT_FALSE(Traced("CommitTrans"));
    EXPECT_EQ(Rows(), before);
    ASSERT_EQ(shell.messages.size(), 2u);
    const std::string report = Messages()[1];
    EXPECT_EQ(report.rfind("実行時エラー '", 0), 0u) << report;
    EXPECT_NE(report.find("stamp refused"), std::string::npos) << report;
    EXPECT_EQ(test::WithoutCr(err),
              test::WithoutCr(platform::ErrorReportBytes(shell.messages[1].text)));
    EXPECT_EQ(shell.messages[1].title, u"軽減税率使用区分変更");
    EXPECT_EQ(form->MainCn, nullptr);
    EXPECT_EQ(shell.unloadCount, 1);
}

// A provider as a driver is that does not report row counts (SQL Server
// with NOCOUNT on through a driver that answers -1): the embedded engine
// does the work, the counts of changing commands come back as -1 — every
// one, or only that of the first or the second update.
enum class Hidden { Every, FirstUpdate, SecondUpdate };

void PrintTo(Hidden hidden, std::ostream* os) {
    *os << (hidden == Hidden::Every         ? "every count hidden"
            : hidden == Hidden::FirstUpdate ? "first update's count hidden"
                                            : "second update's count hidden");
}

class UncountedProvider final : public ForwardingProvider {
  public:
    explicit UncountedProvider(Hidden hidden) : hidden_(hidden) {}
    std::unique_ptr<ado::ProviderCursor> Execute(const std::u16string& text,
                                                 int32_t* affected) override {
        auto cursor = ForwardingProvider::Execute(text, affected);
        const bool update = text.find(u"Update") != std::u16string::npos;
        if (update) ++updates_;
        const bool hide = hidden_ == Hidden::Every ||
                          (update && updates_ == (hidden_ == Hidden::FirstUpdate ? 1 : 2));
        if (affected && hide) *affected = -1;
        return cursor;
    }

  private:
    Hidden hidden_;
    int updates_ = 0;
};

class ExecuteUncounted : public Execute,
                         public testing::WithParamInterface<std::tuple<bool, Hidden>> {
  protected:
    ExecuteUncounted() {
        const Hidden hidden = std::get<1>(GetParam());
        ado::SetProviderFactory([hidden] { return std::make_unique<UncountedProvider>(hidden); });
    }
    ~ExecuteUncounted() override { ado::SetProviderFactory(nullptr); }
};

// An unreported count is not "no row": the change is committed and its
// completion reported, whether it found rows of the store or not, and
// whichever of the two updates left its count unreported (a 0 beside a -1
// is no "no row" either).
TEST_P(ExecuteUncounted, AnUnreportedRowCountCommitsAndCompletes) {
    const bool storeRows = std::get<0>(GetParam());
    Install();
    if (storeRows) {
        AddStoreRows();
    } else {
        store.AddMise(13);
    }
    const auto before = Rows();
    ASSERT_EQ(Load(), std::nullopt);
    SyoriDate = u"2019/10/01";
    Click(ctl::SSCommand2[1]);
    Click(ctl::SSCommand3[1]);
    EXPECT_EQ(Click(ctl::SSCommand4), kExitNormal);
    ASSERT_EQ(Updates().size(), 2u);
    EXPECT_EQ(Messages(), (std::vector<std::string>{"変更開始しますか？", "終了しました"}));
    EXPECT_TRUE(Traced("CommitTrans"));
    EXPECT_FALSE(Traced("RollbackTrans"));
    const auto after = Rows();
    EXPECT_EQ(after != before, storeRows);
    if (storeRows) {
        EXPECT_EQ(after[0][3], S("1"));
        EXPECT_EQ(after[1][9], S("2019/10/01"));
    }
}

std::string UncountedName(const testing::TestParamInfo<std::tuple<bool, Hidden>>& info) {
    static const char* const kHidden[] = {"EveryCount", "FirstUpdates", "SecondUpdates"};
    return std::string(std::get<0>(info.param) ? "StoreRows_" : "NoStoreRow_") +
           kHidden[static_cast<int>(std::get<1>(info.param))];
}

INSTANTIATE_TEST_SUITE_P(StoreRows, ExecuteUncounted,
                         testing::Combine(testing::Bool(),
                                          testing::Values(Hidden::Every, Hidden::FirstUpdate,
                                                          Hidden::SecondUpdate)),
                         UncountedName);

}  // namespace
}  // namespace rivo::test
