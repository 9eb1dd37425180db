// The whole program on a store whose databases are on SQL Server, reached
// through ODBC (RIVO_ODBC_DRIVER) and the SQL Server test driver: the main
// job runs as on the embedded engine, statement for statement, and every
// failure a store's server can give ends in the report the user sees, with
// nothing committed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/error_output.h"
#include "support/db/mssql_server.h"
#include "support/db/mssql_store_script.h"
#include "support/platform/stderr_text.h"
#include "support/window/window_fixture.h"

namespace rivo::test {
namespace {

// What rivo sends for store 12 on 軽減税率取扱 する and 通常税率を１０％に する,
// whichever provider carries it.
std::vector<std::string> MainJobTrace() {
    return {
        "MSLOCL\tSelect * from MlMsno",
        "MSKYAK\t select * from MSHONB.dbo.MHSCTB ",
        "MSKYAK\t SELECT *  from MSTORI.dbo.MTMISE   where miseid = 12 ",
        "MSKYAK\tselect @@version",
        "MSKYAK\tselect * FROM mskyak.sys.database_files",
        "MSKYAK\tBeginTrans",
        "MSKYAK\t" + StoreMasterUpdate1(true, true),
        "MSKYAK\t" + StoreMasterUpdate2(true, true),
        "MSKYAK\tCommitTrans",
    };
}

int Count(const std::vector<std::string>& events, const std::string& event) {
    return static_cast<int>(std::count(events.begin(), events.end(), event));
}

class SqlServerStore : public WindowTest {
  protected:
    // The report of a run-time error as the user reads it (UTF-8), checked
    // against what went to standard error.
    std::string Report(const std::string& err) const {
        if (shell.messages.empty()) return "";
        const ShownMessage& last = shell.messages.back();
        EXPECT_EQ(WithoutCr(err), WithoutCr(platform::ErrorReportBytes(last.text)));
        EXPECT_EQ(last.title, u"軽減税率使用区分変更");
        return Messages().back();
    }
};

TEST_F(SqlServerStore, MainJobRunsAsOnTheEmbeddedEngine) {
    // The embedded engine's run first, on the same store facts.
    Install();
    store.AddMise(12);
    LoadAndChoose(1, 1);
    ASSERT_EQ(Click(ctl::SSCommand4), kExitNormal);
    const std::vector<std::string> engineTrace = Trace();
    EXPECT_EQ(engineTrace, MainJobTrace());
}

TEST_F(SqlServerStore, MainJobThroughTheSqlServerDriver) {
    ScopedMssqlServer server(MssqlStoreScript());
    if (!server.Available()) GTEST_SKIP() << "the SQL Server test driver is not built";
    Install();
    LoadAndChoose(1, 1);
    EXPECT_EQ(form->State(ctl::SSPanel8).caption, u"8%");
    ASSERT_EQ(Click(ctl::SSCommand4), kExitNormal);
    EXPECT_EQ(Messages(), (std::vector<std::string>{"変更開始しますか？", "終了しました"}));
    EXPECT_EQ(Trace(), MainJobTrace());

    const auto events = server.Events();
    EXPECT_EQ(Count(events, "ENDTRAN COMMIT OK"), 1) << testing::PrintToString(events);
    EXPECT_EQ(Count(events, "EXEC " + StoreMasterUpdate2(true, true)), 1);
}

TEST_F(SqlServerStore, AnUpdateWhoseTriggerFirstChangesNoRowStillCounts) {
    // A trigger on the store master whose first statement changes no row:
    // the driver answers SQL_NO_DATA for it, and the update's own count
    // follows. The change is made, not taken for "no store row".
    MssqlScript script = MssqlStoreScript();
    script.Counts(StoreMasterUpdate1(true, true), {0, 0});
    script.Counts(StoreMasterUpdate2(true, true), {0, 1});
    ScopedMssqlServer server(script);
    if (!server.Available()) GTEST_SKIP() << "the SQL Server test driver is not built";
    Install();
    LoadAndChoose(1, 1);
    ASSERT_EQ(Click(ctl::SSCommand4), kExitNormal);
    EXPECT_EQ(Messages(), (std::vector<std::string>{"変更開始しますか？", "終了しました"}));
    EXPECT_EQ(Count(server.Events(), "ENDTRAN COMMIT OK"), 1);
}

TEST_F(SqlServerStore, ReleaseBuildOf2019IsAskedTheOldCatalogAndStillFindsTheWorkFolder) {
    // SQL Server 2019's release build answers @@version with "15.0.2000.5":
    // the text holds "2000", so the work folder comes from sysdatabases,
    // which every later server still offers.
    MssqlScript script = MssqlStoreScript();
    script.Rows(kStoreVersionQuery, {{"", "nvarchar(300)", true}}, {{kReleaseVersionText}});
    ScopedMssqlServer server(script);
    if (!server.Available()) GTEST_SKIP() << "the SQL Server test driver is not built";
    Install();
    LoadAndChoose(1, 1);
    ASSERT_EQ(Click(ctl::SSCommand4), kExitNormal);
    EXPECT_EQ(Messages(), (std::vector<std::string>{"変更開始しますか？", "終了しました"}));
    std::vector<std::string> expected = MainJobTrace();
    std::replace(expected.begin(), expected.end(),
                 std::string("MSKYAK\tselect * FROM mskyak.sys.database_files"),
                 "MSKYAK\t" + std::string(kStoreDatabasesQuery));
    EXPECT_EQ(Trace(), expected);
    EXPECT_EQ(Count(server.Events(), "ENDTRAN COMMIT OK"), 1);
}

struct FailureCase {
    const char* what;
    std::function<void(MssqlScript&)> change;
    bool atStartUp;      // else on 実行
    const char* report;  // UTF-8, CR LF as shown
};

void PrintTo(const FailureCase& c, std::ostream* os) {
    *os << c.what;
}

const std::string kNetlib = std::string(kMssqlDriverPrefix) + "[DBNETLIB]";

const FailureCase kFailures[] = {
    // At start-up the connection's open failure is absorbed, and the store
    // query on the closed connection is what the user sees.
    {"login failed", [](MssqlScript& s) { s.ClearLogins(); }, true,
     "実行時エラー '3704':\r\n\r\nオブジェクトが閉じている場合は、操作は許可されません。"},
    {"server not found", [](MssqlScript& s) { s.ClearServers(); }, true,
     "実行時エラー '3704':\r\n\r\nオブジェクトが閉じている場合は、操作は許可されません。"},
    {"deadlock on the update",
     [](MssqlScript& s) {
         s.Errors(
             StoreMasterUpdate2(true, true),
             {{"40001", 1205,
               std::string(kMssqlServerPrefix) +
                   "トランザクション (プロセス ID 53) が、ロック リソースで他のプロセスとデッド"
                   "ロックして、デッドロックの対象として選択されました。トランザクションを再実行"
                   "してください。"}});
     },
     false,
     "実行時エラー '-2147467259 (80004005)':\r\n\r\nトランザクション (プロセス ID 53) が、ロック "
     "リソースで他のプロセスとデッドロックして、デッドロックの対象として選択されました。トランザク"
     "ション"
     "を再実行してください。"},
    {"error raised after the update's count",
     [](MssqlScript& s) {
         s.CountsThenErrors(
             StoreMasterUpdate2(true, true), {0, 1},
             {{"42000", 50000, std::string(kMssqlServerPrefix) + "締め処理中は変更できません。"}});
     },
     false, "実行時エラー '-2147217900 (80040e14)':\r\n\r\n締め処理中は変更できません。"},
    {"link lost at commit",
     [](MssqlScript& s) {
         s.EndTranErrors(MssqlEnd::kCommit,
                         {{"01000", 10054, kNetlib + "ConnectionRead (recv())."},
                          {"08S01", 11, kNetlib + "一般的なネットワーク エラーです。"}});
     },
     false, "実行時エラー '-2147467259 (80004005)':\r\n\r\n一般的なネットワーク エラーです。"},
};

class SqlServerFailures : public SqlServerStore, public testing::WithParamInterface<FailureCase> {};

TEST_P(SqlServerFailures, EndWithTheReportAndNothingCommitted) {
    const FailureCase& c = GetParam();
    MssqlScript script = MssqlStoreScript();
    c.change(script);
    ScopedMssqlServer server(script);
    if (!server.Available()) GTEST_SKIP() << "the SQL Server test driver is not built";
    Install();
    testing::internal::CaptureStderr();
    if (c.atStartUp) {
        EXPECT_EQ(Load(), kExitRuntimeError);
    } else {
        LoadAndChoose(1, 1);
        EXPECT_EQ(Click(ctl::SSCommand4), kExitRuntimeError);
    }
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(Report(err), c.report);
    EXPECT_EQ(form->MainCn, nullptr);

    const auto events = server.Events();
    EXPECT_EQ(Count(events, "ENDTRAN COMMIT OK"), 0) << testing::PrintToString(events);
    EXPECT_EQ(Count(events, "ENDTRAN COMMIT BY AUTOCOMMIT"), 0);
    if (!c.atStartUp) {
        // The change ran inside the one transaction that never committed,
        // and the connection was closed.
        EXPECT_EQ(Count(events, "AUTOCOMMIT OFF"), 1) << testing::PrintToString(events);
        ASSERT_FALSE(events.empty());
        EXPECT_EQ(events.back(), "DISCONNECT");
    }
}

INSTANTIATE_TEST_SUITE_P(StoreServer, SqlServerFailures, testing::ValuesIn(kFailures),
                         [](const testing::TestParamInfo<FailureCase>& info) {
                             std::string name = info.param.what;
                             for (char& ch : name) {
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             }
                             return name;
                         });

}  // namespace
}  // namespace rivo::test
