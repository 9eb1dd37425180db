// The ADO stand-in over ODBC against the SQL Server test driver, which answers
// as Microsoft's SQL Server driver documents: SQL Server's column types
// (numeric(25,0) log sequence numbers, money, uniqueidentifier, bit), one
// pending result per connection, SQL_NO_DATA for an update of no row, row
// counts of several results, and SQL Server's diagnostics, in the language
// of a Japanese store server.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "db/ado/connection.h"
#include "db/ado/recordset.h"
#include "support/db/mssql_server.h"
#include "support/db/mssql_store_script.h"
#include "support/db/statement_trace.h"
#include "support/platform/scoped_env.h"
#include "support/util/error_number.h"
#include "util/runtime_error.h"
#include "util/text.h"
#include "util/value_conversion.h"

namespace rivo {
namespace {

using ado::Connection;
using ado::ConnectionRef;
using ado::Recordset;
using test::MssqlColumn;
using test::MssqlDiag;
using test::MssqlEnd;
using test::MssqlScript;
using test::MssqlStoreScript;
using test::ScopedMssqlServer;

constexpr char16_t kMskyak[] =
    u"Provider=SQLOLEDB;server=POS01;uid=MYML-YZY-TBGRWS;pwd=RWD527;database=MSKYAK";

ConnectionRef OpenMskyak() {
    auto cn = std::make_shared<Connection>();
    cn->SetCommandTimeout(9999);
    cn->Open(kMskyak);
    return cn;
}

RuntimeError ErrorOf(const std::function<void()>& body) {
    try {
        body();
    } catch (const RuntimeError& e) {
        return e;
    }
    return RuntimeError(0, u"");
}

int Count(const std::vector<std::string>& events, const std::string& event) {
    return static_cast<int>(std::count(events.begin(), events.end(), event));
}

bool AnyStartsWith(const std::vector<std::string>& events, const std::string& prefix) {
    return std::any_of(events.begin(), events.end(),
                       [&](const std::string& e) { return e.rfind(prefix, 0) == 0; });
}

#define SKIP_WITHOUT(server) \
    if (!(server).Available()) GTEST_SKIP() << "the SQL Server test driver is not built"

TEST(OdbcSqlServer, CatalogRowOfABackedUpDatabaseReadsWithoutError) {
    ScopedMssqlServer server(MssqlStoreScript());
    SKIP_WITHOUT(server);
    auto cn = OpenMskyak();
    Recordset rs;
    rs.SetCursorLocation(ado::adUseClient);
    rs.Open(u"select * FROM mskyak.sys.database_files", cn);
    ASSERT_FALSE(rs.Eof());
    EXPECT_EQ(rs.FieldCount(), 30);
    EXPECT_EQ(rs.Fields(u"physical_name").Text(), u"C:\\TRVAH\\DATA\\MSKYAK.mdf");

    // The log sequence numbers are exact decimals far beyond Currency.
    const Value lsn = rs.Fields(u"backup_lsn");
    ASSERT_EQ(lsn.Type(), VarType::Decimal);
    EXPECT_EQ(lsn.Text(), u"48000000041600037");
    EXPECT_EQ(rs.Fields(u"differential_base_lsn"), lsn);
    EXPECT_TRUE(rs.Fields(u"create_lsn").IsNull());
    EXPECT_EQ(rs.Fields(u"is_read_only").Type(), VarType::Boolean);
    EXPECT_EQ(rs.Fields(u"type").Type(), VarType::Integer);
    EXPECT_EQ(rs.Fields(u"differential_base_time").Text(), u"2019/09/30 22:00:05");
    EXPECT_EQ(rs.Fields(u"file_guid").Text().size(), 36u);
    // A caller that makes a small integer of it gets the overflow then, and
    // only then.
    EXPECT_EQ(test::ErrorNumberOf([&] { Null_Int(lsn); }), kErrOverflow);
    rs.MoveNext();
    EXPECT_EQ(rs.Fields(u"physical_name").Text(), u"C:\\TRVAH\\DATA\\MSKYAK_log.ldf");
    rs.MoveNext();
    EXPECT_TRUE(rs.Eof());
    rs.Close();
    cn->Close();

    const auto events = server.Events();
    EXPECT_FALSE(AnyStartsWith(events, "ERROR")) << testing::PrintToString(events);
}

TEST(OdbcSqlServer, StoreMasterColumnsArriveAsTheAdoLibraryDeliversThem) {
    ScopedMssqlServer server(MssqlStoreScript());
    SKIP_WITHOUT(server);
    auto cn = OpenMskyak();
    Recordset rs;
    rs.Open(u" SELECT *  from MSTORI.dbo.MTMISE   where miseid = 12 ", cn);
    struct Case {
        const char16_t* field;
        VarType type;
        const char16_t* text;
    } cases[] = {
        {u"MiseID", VarType::Integer, u"12"},
        {u"MiseName", VarType::String, u"ヘアサロン リヴォ 本店"},
        {u"SyoriDate", VarType::Date, u"2019/10/01"},
        {u"TaxRitu", VarType::Decimal, u"8"},
        {u"TaxRituR", VarType::Integer, u"8"},
        {u"KihonRyokin", VarType::Currency, u"3000"},
        {u"SaisyuKosinDate", VarType::String, u"2019/09/30"},
    };
    for (const Case& c : cases) {
        const Value v = rs.Fields(c.field);
        EXPECT_EQ(v.Type(), c.type) << ToUtf8(c.field);
        EXPECT_EQ(v.Text(), c.text) << ToUtf8(c.field);
    }
    EXPECT_TRUE(rs.Fields(u"DenTeseOkDate").IsNull());
    EXPECT_EQ(Null_Int(rs.Fields(u"TaxRitu")), 8);
}

TEST(OdbcSqlServer, NumbersBeyondDecimalAndAtTheEdgeOfCurrencyRead) {
    MssqlScript script = MssqlStoreScript();
    // numeric(38,0) holds more than a Decimal's 96 bits; money's smallest
    // amount is Currency's too.
    script.Rows("select * from MSKYAK.dbo.KyakPoint",
                {{"KyakID", "int", false},
                 {"Ruikei", "numeric(38,0)", true},
                 {"Zandaka", "money", true},
                 {"KyakName", "nvarchar(40)", true}},
                {{"5", "99999999999999999999999999999999999999", "3000.5000", "山田 花子"},
                 {"6", "-12", "-922337203685477.5808", "it's"}});
    ScopedMssqlServer server(script);
    SKIP_WITHOUT(server);
    auto cn = OpenMskyak();
    Recordset rs;
    rs.Open(u"select * from MSKYAK.dbo.KyakPoint", cn);
    EXPECT_EQ(rs.Fields(u"KyakName").Text(), u"山田 花子");
    const Value wide = rs.Fields(u"Ruikei");
    EXPECT_EQ(wide.Type(), VarType::Double);  // beyond 96 bits: its magnitude
    EXPECT_EQ(wide.Text(), u"1E+38");
    EXPECT_EQ(rs.Fields(u"Zandaka").AsCurrency().Scaled(), 30005000);
    rs.MoveNext();
    EXPECT_EQ(rs.Fields(u"Ruikei").Text(), u"-12");
    EXPECT_EQ(rs.Fields(u"Zandaka").AsCurrency().Scaled(), INT64_MIN);
}

TEST(OdbcSqlServer, NeverIssuesASecondStatementWhileAResultIsPending) {
    ScopedMssqlServer server(MssqlStoreScript());
    SKIP_WITHOUT(server);
    auto cn = OpenMskyak();
    // The catalog has two rows: the first record set is left on its first
    // row, still pending at the driver, when the next commands come.
    Recordset files;
    files.Open(u"select * FROM mskyak.sys.database_files", cn);
    Recordset version;
    version.Open(u"select @@version", cn);
    EXPECT_NE(version.Fields(0).Text().find(u"Microsoft SQL Server 2019"), std::u16string::npos);
    cn->BeginTrans();
    int32_t affected = -99;
    cn->Execute(FromUtf8(test::StoreMasterUpdate2(true, true)), &affected);
    EXPECT_EQ(affected, 1);
    cn->CommitTrans();
    // The first record set still has its rows, read into memory.
    files.MoveNext();
    EXPECT_EQ(files.Fields(u"name").Text(), u"MSKYAK_log");

    const auto events = server.Events();
    EXPECT_FALSE(AnyStartsWith(events, "ERROR")) << testing::PrintToString(events);
    EXPECT_EQ(Count(events, "ENDTRAN COMMIT OK"), 1);
}

TEST(OdbcSqlServer, RowCountsAsTheServerReportsThem) {
    MssqlScript script = MssqlStoreScript();
    // NOCOUNT on for every session (the server's "user options"): the
    // provider turns it off when the session opens, so counts come back.
    script.Nocount(true);
    script.Counts("update MSTORI.dbo.MTGIJU set TaxFlg = 1 where miseid = 12", {3, 3});
    ScopedMssqlServer server(script);
    SKIP_WITHOUT(server);
    auto cn = OpenMskyak();
    struct Case {
        std::string text;
        int32_t affected;
    } cases[] = {
        {test::StoreMasterUpdate1(true, true), 0},  // SQL_NO_DATA: no row
        {test::StoreMasterUpdate2(true, true), 1},
        // The update and its trigger's count.
        {"update MSTORI.dbo.MTGIJU set TaxFlg = 1 where miseid = 12", 6},
    };
    for (const Case& c : cases) {
        int32_t affected = -99;
        cn->Execute(FromUtf8(c.text), &affected);
        EXPECT_EQ(affected, c.affected) << c.text;
    }
    const auto events = server.Events();
    EXPECT_EQ(Count(events, "EXEC SET NOCOUNT OFF"), 1) << testing::PrintToString(events);
}

// A statement's results are read until the driver has none left: a first
// count of 0 (answered as SQL_NO_DATA, as when a trigger's first statement
// changed no row) does not hide the counts after it, and an error after the
// counts fails the statement.
TEST(OdbcSqlServer, EveryResultOfAStatementIsRead) {
    const std::string update = test::StoreMasterUpdate2(true, true);
    const std::vector<MssqlDiag> raised = {
        {"42000", 50000, std::string(test::kMssqlServerPrefix) + "締め処理中は変更できません。"}};
    struct Case {
        std::vector<int64_t> counts;
        bool error;
        int32_t affected;
    } cases[] = {
        {{0, 1}, false, 1}, {{0, 0}, false, 0}, {{0, 2, 1}, false, 3}, {{1, 0}, false, 1},
        {{0, 1}, true, 0},  {{0}, true, 0},     {{1, 0}, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.counts) + (c.error ? " then an error" : ""));
        MssqlScript script = MssqlStoreScript();
        if (c.error) {
            script.CountsThenErrors(update, c.counts, raised);
        } else {
            script.Counts(update, c.counts);
        }
        ScopedMssqlServer server(script);
        SKIP_WITHOUT(server);
        auto cn = OpenMskyak();
        cn->BeginTrans();
        int32_t affected = -99;
        RuntimeError e = ErrorOf([&] { cn->Execute(FromUtf8(update), &affected); });
        if (c.error) {
            EXPECT_EQ(e.Number(), kErrProviderStatement);
            EXPECT_EQ(e.Description(), u"締め処理中は変更できません。");
        } else {
            EXPECT_EQ(e.Number(), 0) << e.what();
            EXPECT_EQ(affected, c.affected);
        }
        // Nothing of the statement is left pending on the connection.
        cn->RollbackTrans();
        Recordset rs;
        rs.Open(u"select @@version", cn);
        EXPECT_FALSE(rs.Eof());
        rs.Close();
        cn->Close();
        const auto events = server.Events();
        EXPECT_EQ(Count(events, "ERROR 42000 50000"), c.error ? 1 : 0)
            << testing::PrintToString(events);
        EXPECT_FALSE(AnyStartsWith(events, "ERROR HY000")) << testing::PrintToString(events);
    }
}

// With NOCOUNT on (set by a command, after the provider's own set-up) the
// driver answers 0 for every update; only its NOCOUNT status tells that the
// count is unknown rather than "no row".
TEST(OdbcSqlServer, ACountHiddenByNocountIsUnknown) {
    MssqlScript script = MssqlStoreScript();
    script.Counts("update MSTORI.dbo.MTGIJU set TaxFlg = 1 where miseid = 12", {3});
    ScopedMssqlServer server(script);
    SKIP_WITHOUT(server);
    auto cn = OpenMskyak();
    struct Step {
        std::string text;
        int32_t affected;
    } steps[] = {
        {"SET NOCOUNT ON", -1},
        {"update MSTORI.dbo.MTGIJU set TaxFlg = 1 where miseid = 12", -1},
        {test::StoreMasterUpdate1(true, true), -1},
        {"SET NOCOUNT OFF", -1},
        {"update MSTORI.dbo.MTGIJU set TaxFlg = 1 where miseid = 12", 3},
        {test::StoreMasterUpdate1(true, true), 0},
    };
    for (const Step& step : steps) {
        int32_t affected = -99;
        cn->Execute(FromUtf8(step.text), &affected);
        EXPECT_EQ(affected, step.affected) << step.text;
    }
}

// An error the server meets on a later row belongs to that row: it is
// raised when the reader gets there, also when the rows before it were read
// into memory because the connection was needed for the next command.
TEST(OdbcSqlServer, AnErrorOnALaterRowComesWhenTheReaderGetsThere) {
    const std::string query = "select KyakID, Zandaka / Kaisu from MSKYAK.dbo.KyakPoint";
    MssqlScript script = MssqlStoreScript();
    script.RowsThenFetchErrors(
        query, {{"KyakID", "int", false}, {"", "money", true}}, {{"5", "3000.0000"}},
        {{"22012", 8134, std::string(test::kMssqlServerPrefix) + "0 除算エラーが発生しました。"}});
    ScopedMssqlServer server(script);
    SKIP_WITHOUT(server);
    for (bool drained : {false, true}) {
        SCOPED_TRACE(drained ? "drained" : "read from the driver");
        auto cn = OpenMskyak();
        Recordset rs;
        rs.Open(FromUtf8(query), cn);
        EXPECT_EQ(rs.Fields(u"KyakID").Text(), u"5");
        if (drained) {
            Recordset version;
            version.Open(u"select @@version", cn);
        }
        RuntimeError e = ErrorOf([&] { rs.MoveNext(); });
        EXPECT_EQ(e.Number(), kErrProviderStatement);
        EXPECT_EQ(e.Description(), u"0 除算エラーが発生しました。");
        // The failed result gave the connection back: the next command
        // never meets its statement again.
        Recordset version;
        version.Open(u"select @@version", cn);
        cn->Close();
    }
    const auto events = server.Events();
    EXPECT_EQ(Count(events, "ERROR 22012 8134"), 2) << testing::PrintToString(events);
    EXPECT_FALSE(AnyStartsWith(events, "ERROR 24000")) << testing::PrintToString(events);
}

// A transaction call first reads a record set still pending into memory
// (the driver refuses it while results wait), and closing the connection
// in a transaction rolls it back before disconnecting.
TEST(OdbcSqlServer, TransactionCallsDrainReadersAndCloseRollsBack) {
    ScopedMssqlServer server(MssqlStoreScript());
    SKIP_WITHOUT(server);
    const std::u16string files = u"select * FROM mskyak.sys.database_files";
    const std::u16string update = FromUtf8(test::StoreMasterUpdate2(true, true));
    auto cn = OpenMskyak();
    Recordset before;
    before.Open(files, cn);
    cn->BeginTrans();
    Recordset inside;
    inside.Open(files, cn);
    cn->CommitTrans();
    for (Recordset* rs : {&before, &inside}) {
        rs->MoveNext();
        EXPECT_EQ(rs->Fields(u"name").Text(), u"MSKYAK_log");
    }
    cn->BeginTrans();
    int32_t affected = -99;
    cn->Execute(update, &affected);
    EXPECT_EQ(affected, 1);
    cn->Close();
    const auto events = server.Events();
    EXPECT_FALSE(AnyStartsWith(events, "ERROR")) << testing::PrintToString(events);
    ASSERT_GE(events.size(), 3u);
    EXPECT_EQ(
        std::vector<std::string>(events.end() - 3, events.end()),
        (std::vector<std::string>{"EXEC " + ToUtf8(update), "ENDTRAN ROLLBACK OK", "DISCONNECT"}));
    EXPECT_EQ(Count(events, "ENDTRAN COMMIT OK"), 1);
}

// Long text arrives in pieces. Each piece is as long as the driver says,
// whether it fills the buffer less the terminator (as ODBC documents, a
// surrogate pair split between two pieces), stops a unit short to keep a
// pair whole, or gives no length at all.
TEST(OdbcSqlServer, LongTextReadsWholeHoweverTheDriverCutsIt) {
    const std::u16string kana = u"ヘアサロンリヴォ本店カット予約";
    const std::u16string pair = u"𠮷";
    std::vector<std::u16string> texts;
    for (size_t length : {2047u, 2048u, 2049u, 4094u, 4095u, 4096u, 6200u}) {
        std::u16string text;
        while (text.size() < length) text += kana;
        text.resize(length);
        // A pair across the first and the second seam of documented pieces.
        if (length > 2048) text.replace(2046, 2, pair);
        if (length > 4095) text.replace(4092, 2, pair);
        texts.push_back(text);
    }
    for (test::MssqlPieces pieces :
         {test::MssqlPieces::kDocumented, test::MssqlPieces::kWholeCharacters,
          test::MssqlPieces::kNoTotal}) {
        SCOPED_TRACE(static_cast<int>(pieces));
        MssqlScript script = MssqlStoreScript();
        script.Pieces(pieces);
        std::vector<test::MssqlRow> rows;
        for (const std::u16string& text : texts) rows.push_back({ToUtf8(text)});
        script.Rows("select KyakMemo from MSKYAK.dbo.KyakMemo",
                    {{"KyakMemo", "nvarchar(max)", true}}, rows);
        ScopedMssqlServer server(script);
        SKIP_WITHOUT(server);
        auto cn = OpenMskyak();
        Recordset rs;
        rs.Open(u"select KyakMemo from MSKYAK.dbo.KyakMemo", cn);
        for (const std::u16string& text : texts) {
            ASSERT_FALSE(rs.Eof());
            const std::u16string read = rs.Fields(0).Text();
            EXPECT_EQ(read.size(), text.size());
            EXPECT_TRUE(read == text) << "a text of " << text.size() << " units";
            rs.MoveNext();
        }
        EXPECT_TRUE(rs.Eof());
    }
}

TEST(OdbcSqlServer, DiagnosticsBecomeTheProvidersErrors) {
    const std::string prefix = test::kMssqlServerPrefix;
    const std::string netlib = std::string(test::kMssqlDriverPrefix) + "[DBNETLIB]";
    struct Case {
        const char* what;
        std::function<void(MssqlScript&)> change;
        std::function<void(const ConnectionRef&)> run;  // nullptr: the open fails
        int32_t number;
        std::u16string description;
    } cases[] = {
        {"login failed", [](MssqlScript& s) { s.ClearLogins(); }, nullptr, kErrProviderLogin,
         u"Login failed for user 'MYML-YZY-TBGRWS'."},
        {"server not found", [](MssqlScript& s) { s.ClearServers(); }, nullptr,
         kErrProviderConnection, u"SQL Server does not exist or access denied."},
        {"invalid object",
         [](MssqlScript& s) {
             s.Error(" select * from MSHONB.dbo.MHSCTB ", "42S02", 208,
                     "オブジェクト名 'MSHONB.dbo.MHSCTB' が無効です。");
         },
         [](const ConnectionRef& cn) {
             Recordset rs;
             rs.Open(u" select * from MSHONB.dbo.MHSCTB ", cn);
         },
         kErrProviderInvalidObject, u"オブジェクト名 'MSHONB.dbo.MHSCTB' が無効です。"},
        {"deadlock victim",
         [&](MssqlScript& s) {
             s.Errors(test::StoreMasterUpdate2(true, true),
                      {{"40001", 1205,
                        prefix + "トランザクション (プロセス ID 53) が、ロック リソースで他の"
                                 "プロセスとデッドロックして、デッドロックの対象として選択されま"
                                 "した。トランザクションを再実行してください。"}});
         },
         [](const ConnectionRef& cn) {
             cn->BeginTrans();
             cn->Execute(FromUtf8(test::StoreMasterUpdate2(true, true)), nullptr);
         },
         kErrProviderConnection,
         u"トランザクション (プロセス ID 53) が、ロック リソースで他のプロセスとデッドロックして、"
         u"デッドロックの対象として選択されました。トランザクションを再実行してください。"},
        {"link lost on the update",
         [&](MssqlScript& s) {
             s.Errors(test::StoreMasterUpdate2(true, true),
                      {{"01000", 10054, netlib + "ConnectionWrite (send())."},
                       {"08S01", 11, netlib + "一般的なネットワーク エラーです。"}});
         },
         [](const ConnectionRef& cn) {
             cn->BeginTrans();
             cn->Execute(FromUtf8(test::StoreMasterUpdate2(true, true)), nullptr);
         },
         kErrProviderConnection, u"一般的なネットワーク エラーです。"},
        {"link lost at commit",
         [&](MssqlScript& s) {
             s.EndTranErrors(MssqlEnd::kCommit,
                             {{"01000", 10054, netlib + "ConnectionRead (recv())."},
                              {"08S01", 11, netlib + "一般的なネットワーク エラーです。"}});
         },
         [](const ConnectionRef& cn) {
             cn->BeginTrans();
             cn->Execute(FromUtf8(test::StoreMasterUpdate2(true, true)), nullptr);
             cn->CommitTrans();
         },
         kErrProviderConnection, u"一般的なネットワーク エラーです。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MssqlScript script = MssqlStoreScript();
        c.change(script);
        ScopedMssqlServer server(script);
        SKIP_WITHOUT(server);
        auto cn = std::make_shared<Connection>();
        RuntimeError e = ErrorOf([&] {
            cn->Open(kMskyak);
            if (c.run) c.run(cn);
        });
        EXPECT_EQ(e.Number(), c.number);
        EXPECT_EQ(e.Description(), c.description);
        if (cn->State() == ado::adStateOpen) cn->Close();
        EXPECT_EQ(Count(server.Events(), "ENDTRAN COMMIT OK"), 0);
    }
}

TEST(OdbcSqlServer, SupportOptionsReachTheDriverButNoMessageOrTrace) {
    ScopedMssqlServer server(MssqlStoreScript().ClearServers());
    SKIP_WITHOUT(server);
    test::StatementTrace trace;
    // The script reaches the driver through the options alone, beside a
    // secret a support technician might add.
    test::ScopedEnv noScript("RIVO_MSSQL_TEST_SCRIPT", nullptr);
    const std::string options = "TestScript=" + server.ScriptPath() + ";PWD2=s3cr3t-Token;";
    test::ScopedEnv env("RIVO_ODBC_OPTIONS", options.c_str());
    auto cn = std::make_shared<Connection>();
    RuntimeError e = ErrorOf([&] { cn->Open(kMskyak); });
    EXPECT_EQ(e.Number(), kErrProviderConnection);
    EXPECT_EQ(ToUtf8(e.Description()).find("s3cr3t"), std::string::npos);
    EXPECT_TRUE(AnyStartsWith(server.Events(), "ERROR 08001"));

    // With the server there, the session runs and the trace holds the
    // commands alone.
    server.Rewrite(MssqlStoreScript());
    cn->Open(kMskyak);
    Recordset rs;
    rs.Open(u"select @@version", cn);
    rs.Close();
    cn->Close();
    for (const std::string& line : trace.Lines()) {
        EXPECT_EQ(line.find("s3cr3t"), std::string::npos) << line;
    }
    EXPECT_EQ(trace.Lines(), (std::vector<std::string>{"MSKYAK\tselect @@version"}));
}

}  // namespace
}  // namespace rivo
