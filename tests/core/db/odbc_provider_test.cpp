// The ODBC provider against a real driver: the SQLite ODBC driver, registered
// with unixODBC by the tests themselves, on SQLite files in a temporary folder.
#include "db/ado/odbc/odbc_columns.h"
#include "db/ado/odbc/odbc_connection_string.h"
#include "db/ado/odbc/odbc_diagnostics.h"
#include "db/ado/odbc/odbc_session.h"
#include "db/ado/provider.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "support/db/odbc_setup.h"
#include "support/util/error_number.h"
#include "util/runtime_error.h"
#include "util/text.h"

namespace rivo::ado {
namespace {

using test::OdbcTestDriver;
using test::TempOdbcFolder;

// A value as "<type>:<text>", so that a failed comparison reads plainly.
std::string Show(const Value& v) {
    static const char* const kTypes[] = {"Empty",    "Null", "Integer", "Long",   "Double",
                                         "Currency", "Date", "Boolean", "String", "Decimal"};
    std::string type = kTypes[static_cast<int>(v.Type())];
    return v.IsNull() ? type : type + ":" + ToUtf8(v.Text());
}

// --- Connection string and error numbers -------------------------------------

TEST(OdbcConnectionString, QuotesOnlyValuesThatNeedIt) {
    struct Case {
        std::u16string value;
        std::u16string quoted;
    } cases[] = {
        {u"", u""},
        {u"POS01", u"POS01"},
        {u"host\\SQLEXPRESS", u"host\\SQLEXPRESS"},
        {u"host,1433", u"host,1433"},
        {u"パス", u"パス"},
        {u"a;b", u"{a;b}"},
        {u"p}w{d", u"{p}}w{d}"},
        {u"}", u"{}}}"},
        {u"x=y", u"{x=y}"},
        {u" lead", u"{ lead}"},
        {u"trail ", u"{trail }"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(OdbcQuoteValue(c.value), c.quoted) << ToUtf8(c.value);
    }
}

TEST(OdbcConnectionString, CarriesTheAdoItemsOver) {
    ConnectionParams p;
    p.server = u"TENPO\\SQLEXPRESS";
    p.uid = u"sa";
    p.pwd = u"pa;ss}";
    p.database = u"MSKYAK";
    EXPECT_EQ(OdbcConnectionString(u"SQL Server", p),
              u"DRIVER={SQL Server};SERVER=TENPO\\SQLEXPRESS;UID=sa;PWD={pa;ss}}};"
              u"DATABASE=MSKYAK;");
    ConnectionParams empty;
    EXPECT_EQ(OdbcConnectionString(u"Odd}Name", empty),
              u"DRIVER={Odd}}Name};SERVER=;UID=;PWD=;DATABASE=;");
    // Support's options (RIVO_ODBC_OPTIONS) follow the items as they are.
    EXPECT_EQ(OdbcConnectionString(u"ODBC Driver 18 for SQL Server", p,
                                   u" Encrypt=no;TrustServerCertificate=yes "),
              u"DRIVER={ODBC Driver 18 for SQL Server};SERVER=TENPO\\SQLEXPRESS;UID=sa;"
              u"PWD={pa;ss}}};DATABASE=MSKYAK;Encrypt=no;TrustServerCertificate=yes");
}

TEST(OdbcErrorNumber, MapsSqlStates) {
    struct Case {
        const char16_t* state;
        const char16_t* message;
        bool connecting;
        int32_t number;
    } cases[] = {
        {u"28000", u"Login failed for user 'sa'.", false, kErrProviderLogin},
        {u"28000", u"Login failed for user 'sa'.", true, kErrProviderLogin},
        {u"08001", u"Unable to connect", true, kErrProviderConnection},
        {u"08S01", u"Communication link failure", false, kErrProviderConnection},
        {u"IM002", u"Data source name not found", true, kErrProviderConnection},
        {u"HY000", u"connect failed", true, kErrProviderConnection},
        {u"HYT00", u"Timeout expired", false, kErrProviderTimeout},
        {u"HYT01", u"Connection timeout expired", false, kErrProviderTimeout},
        {u"42S02", u"Invalid object name 'MTMISE'.", false, kErrProviderInvalidObject},
        {u"HY000", u"no such table: MTMISE (1)", false, kErrProviderInvalidObject},
        {u"40001",
         u"トランザクション (プロセス ID 53) が、ロック リソースで他のプロセスとデッドロックして、"
         u"デッドロックの対象として選択されました。トランザクションを再実行してください。",
         false, kErrProviderConnection},
        {u"42000", u"Incorrect syntax near 'FROM'.", false, kErrProviderStatement},
        {u"HY000", u"near \"from\": syntax error (1)", false, kErrProviderStatement},
        {u"23000", u"Violation of PRIMARY KEY constraint", false, kErrProviderStatement},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(OdbcErrorNumber(c.state, c.message, c.connecting), c.number)
            << ToUtf8(c.state) << " " << ToUtf8(c.message);
    }
}

// --- Against the SQLite ODBC driver ------------------------------------------

// --- Session set-up and record counts -----------------------------------------

// Only a SQL Server session is set up, and only so that it reports counts.
TEST(OdbcSessionSetup, SetsNocountOffOnSqlServerOnly) {
    struct Case {
        std::u16string dbms;
        std::vector<std::u16string> setup;
    } cases[] = {
        {u"Microsoft SQL Server", {u"SET NOCOUNT OFF"}},
        {u"SQL Server", {u"SET NOCOUNT OFF"}},
        {u"SQLite", {}},
        {u"PostgreSQL", {}},
        {u"", {}},
        {u"sql server", {}},  // SQL_DBMS_NAME spells it with capitals
    };
    for (const Case& c : cases) {
        EXPECT_EQ(OdbcSessionSetup(c.dbms), c.setup) << ToUtf8(c.dbms);
        EXPECT_EQ(IsSqlServer(c.dbms), !c.setup.empty()) << ToUtf8(c.dbms);
    }
}

// Money is told by its type name, or, from a driver that gives none, by
// money's own shape: SQL_DECIMAL or SQL_NUMERIC of 19,4 (money) or 10,4
// (smallmoney). Anything else exact is a Decimal.
TEST(OdbcExactKind, MoneyByNameOrByShape) {
    using odbc::ExactKind;
    struct Case {
        SQLSMALLINT type;
        std::u16string name;
        SQLULEN precision;
        SQLSMALLINT scale;
        ExactKind kind;
    } cases[] = {
        {SQL_DECIMAL, u"money", 19, 4, ExactKind::Money},
        {SQL_DECIMAL, u"smallmoney", 10, 4, ExactKind::Money},
        {SQL_DOUBLE, u"MONEY", 0, 0, ExactKind::Money},  // the SQLite driver's
        {SQL_DECIMAL, u"", 19, 4, ExactKind::Money},
        {SQL_DECIMAL, u"", 10, 4, ExactKind::Money},
        {SQL_NUMERIC, u"", 19, 4, ExactKind::Money},
        {SQL_DECIMAL, u"", 18, 4, ExactKind::Decimal},
        {SQL_DECIMAL, u"", 19, 2, ExactKind::Decimal},
        {SQL_DECIMAL, u"", 10, 0, ExactKind::Decimal},
        {SQL_DECIMAL, u"decimal", 19, 4, ExactKind::Decimal},
        {SQL_NUMERIC, u"numeric", 25, 0, ExactKind::Decimal},
        {SQL_VARCHAR, u"NUMERIC(5,2)", 0, 0, ExactKind::Decimal},
        {SQL_INTEGER, u"int", 10, 0, ExactKind::None},
        {SQL_WVARCHAR, u"", 19, 4, ExactKind::None},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(odbc::ExactKindOf(c.type, c.name, c.precision, c.scale), c.kind)
            << c.type << " " << ToUtf8(c.name) << " " << c.precision << "," << c.scale;
    }
}

// A 0 under NOCOUNT on, and a count the driver does not give, are unknown.
TEST(OdbcRecordCount, HiddenAndMissingCountsAreUnknown) {
    struct Case {
        int64_t rowCount;
        bool nocountOn;
        int32_t count;
    } cases[] = {
        {0, false, 0},
        {0, true, -1},
        {-1, false, -1},
        {-1, true, -1},
        {3, false, 3},
        {3, true, 3},
        {int64_t{1} << 40, false, 2147483647},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(OdbcRecordCount(c.rowCount, c.nocountOn), c.count)
            << c.rowCount << " " << c.nocountOn;
    }
}

// The counts of a batch's results add up only while every one is known: an
// unknown count beside a 0 is not "no record changed".
TEST(OdbcBatchRecordCount, AnUnknownCountMakesTheStatementsCountUnknown) {
    struct Case {
        std::vector<int32_t> counts;
        int32_t count;
    } cases[] = {
        {{0}, 0},      {{2}, 2},      {{1, 2}, 3},   {{0, 0}, 0},   {{-1}, -1},
        {{-1, 0}, -1}, {{0, -1}, -1}, {{3, -1}, -1}, {{-1, 3}, -1}, {{2147483647, 1}, 2147483647},
    };
    for (const Case& c : cases) {
        std::string shown;
        for (int32_t n : c.counts) shown += std::to_string(n) + " ";
        EXPECT_EQ(OdbcBatchRecordCount(c.counts), c.count) << shown;
    }
}

class OdbcProviderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_FALSE(OdbcTestDriver().empty())
            << "the SQLite ODBC driver (libsqliteodbc) is not installed; run "
               "scripts/install-deps.sh";
    }

    std::unique_ptr<Provider> OpenProvider(const std::string& file = "rivo.db") {
        auto provider = MakeOdbcProvider(OdbcTestDriver());
        provider->Open(folder_.Params(file));
        return provider;
    }

    // Runs a command that yields no rows and answers the records it changed.
    static int32_t Run(Provider& provider, const std::u16string& sql) {
        int32_t affected = -99;
        auto cursor = provider.Execute(sql, &affected);
        EXPECT_EQ(cursor, nullptr) << ToUtf8(sql);
        return affected;
    }

    // Every row of a query.
    static std::vector<std::vector<Value>> Rows(Provider& provider, const std::u16string& sql) {
        int32_t affected = -99;
        auto cursor = provider.Execute(sql, &affected);
        EXPECT_EQ(affected, -1);
        std::vector<std::vector<Value>> rows;
        if (!cursor) {
            ADD_FAILURE() << "no rows from " << ToUtf8(sql);
            return rows;
        }
        std::vector<Value> row;
        while (cursor->Next(row)) rows.push_back(row);
        return rows;
    }

    static RuntimeError ErrorOf(Provider& provider, const std::u16string& sql) {
        try {
            provider.Execute(sql, nullptr);
        } catch (const RuntimeError& e) {
            return e;
        }
        ADD_FAILURE() << "no error from " << ToUtf8(sql);
        return RuntimeError(0, u"");
    }

    TempOdbcFolder folder_;
};

TEST_F(OdbcProviderTest, ExecutesAndCountsRecordsAffected) {
    auto db = OpenProvider();
    EXPECT_EQ(Run(*db, u"CREATE TABLE MTMISE (MiseID INTEGER, MiseName TEXT)"), 0);
    EXPECT_EQ(Run(*db, u"INSERT INTO MTMISE VALUES (1, 'a')"), 1);
    EXPECT_EQ(Run(*db, u"INSERT INTO MTMISE SELECT 2, 'b' UNION ALL SELECT 3, 'c'"), 2);
    EXPECT_EQ(Run(*db, u"UPDATE MTMISE SET MiseName = 'x' WHERE MiseID <> 2"), 2);
    EXPECT_EQ(Run(*db, u"UPDATE MTMISE SET MiseName = 'x' WHERE MiseID = 99"), 0);
    EXPECT_EQ(db->Execute(u"UPDATE MTMISE SET MiseName = 'y' WHERE MiseID = 1", nullptr), nullptr);

    auto rows = Rows(*db, u"SELECT MiseID, MiseName FROM MTMISE ORDER BY MiseID");
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0][1], Value::String(u"y"));
    EXPECT_EQ(rows[1][1], Value::String(u"b"));
    EXPECT_EQ(rows[2][1], Value::String(u"x"));

    int32_t affected = 0;
    auto empty = db->Execute(u"SELECT MiseID FROM MTMISE WHERE MiseID = 99", &affected);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(affected, -1);
    EXPECT_EQ(empty->Names(), std::vector<std::u16string>{u"MiseID"});
    std::vector<Value> row;
    EXPECT_FALSE(empty->Next(row));
    EXPECT_FALSE(empty->Next(row));
}

TEST_F(OdbcProviderTest, FetchesTypedValues) {
    auto db = OpenProvider();
    Run(*db,
        u"CREATE TABLE T (si SMALLINT, ti TINYINT, i INTEGER, bi BIGINT, r REAL, d DOUBLE, "
        u"m DECIMAL(19,4), s VARCHAR(40), dt DATE, tm TIME, ts TIMESTAMP, b BIT)");
    Run(*db,
        u"INSERT INTO T VALUES (-32768, 255, 2147483647, 8000000000, 1.5, -0.25, "
        u"'1234.5678', '東京本店 ①', '2019-10-01', '13:45:30', '2019-09-30 23:59:58', 1)");
    Run(*db,
        u"INSERT INTO T VALUES (NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, "
        u"NULL, NULL, NULL)");
    Run(*db, u"INSERT INTO T (si, i, bi, m, s, b) VALUES (7, -5, -42, '-0.5', '', 0)");

    auto cursor = db->Execute(u"SELECT * FROM T", nullptr);
    ASSERT_NE(cursor, nullptr);
    EXPECT_EQ(cursor->Names(),
              (std::vector<std::u16string>{u"si", u"ti", u"i", u"bi", u"r", u"d", u"m", u"s", u"dt",
                                           u"tm", u"ts", u"b"}));
    std::vector<Value> row;
    ASSERT_TRUE(cursor->Next(row));
    std::vector<std::string> shown;
    for (const auto& v : row) shown.push_back(Show(v));
    EXPECT_EQ(shown,
              (std::vector<std::string>{
                  "Integer:-32768", "Integer:255", "Long:2147483647", "Double:8000000000",
                  "Double:1.5", "Double:-0.25", "Decimal:1234.5678", "String:東京本店 ①",
                  "Date:2019/10/01", "Date:13:45:30", "Date:2019/09/30 23:59:58", "Boolean:True"}));

    ASSERT_TRUE(cursor->Next(row));
    ASSERT_EQ(row.size(), 12u);
    for (size_t i = 0; i < row.size(); ++i) EXPECT_EQ(Show(row[i]), "Null") << "column " << i;

    ASSERT_TRUE(cursor->Next(row));
    shown.clear();
    for (const auto& v : row) shown.push_back(Show(v));
    EXPECT_EQ(shown, (std::vector<std::string>{"Integer:7", "Null", "Long:-5", "Long:-42", "Null",
                                               "Null", "Decimal:-0.5", "String:", "Null", "Null",
                                               "Null", "Boolean:False"}));
    EXPECT_FALSE(cursor->Next(row));
}

TEST_F(OdbcProviderTest, ReadsMoneyAsCurrencyAndNumbersAsDecimals) {
    auto db = OpenProvider();
    // The SQLite driver reports DECIMAL and MONEY columns as text and NUMERIC
    // as floating point; the declared type name still tells money (Currency)
    // from an exact number (Decimal).
    Run(*db, u"CREATE TABLE Kin (m DECIMAL(19,4), y MONEY, n NUMERIC(10,2))");
    struct Case {
        const char16_t* text;
        const char* decimal;
        const char* currency;
    } cases[] = {
        {u"1234.5678", "Decimal:1234.5678", "Currency:1234.5678"},
        {u"100", "Decimal:100", "Currency:100"},
        {u"-0.5", "Decimal:-0.5", "Currency:-0.5"},
        {u"12.34567", "Decimal:12.34567", "Currency:12.3457"},
        {u"0.00015", "Decimal:0.00015", "Currency:0.0002"},
        {u"0.00025", "Decimal:0.00025", "Currency:0.0002"},
    };
    for (const auto& c : cases) {
        Run(*db, u"DELETE FROM Kin");
        std::u16string v = c.text;
        Run(*db, u"INSERT INTO Kin VALUES ('" + v + u"', '" + v + u"', '" + v + u"')");
        auto row = Rows(*db, u"SELECT m, y, n FROM Kin").at(0);
        EXPECT_EQ(Show(row[0]), c.decimal) << ToUtf8(v);
        EXPECT_EQ(Show(row[1]), c.currency) << ToUtf8(v);
        EXPECT_EQ(Show(row[2]), c.decimal) << ToUtf8(v);
    }
}

TEST_F(OdbcProviderTest, RefusesExactNumberTextThatIsNotWhollyANumber) {
    auto db = OpenProvider();
    // A driver that hands out whatever text a column holds: each value is
    // read whole or refused when the field is read, never as the number it
    // starts with, and never as NaN or infinity.
    Run(*db, u"CREATE TABLE Kin (y MONEY, n NUMERIC(10,2))");
    struct Case {
        const char16_t* text;
        int money;    // the error reading y
        int numeric;  // and n
    } cases[] = {
        {u"1.2.3", kErrTypeMismatch, kErrTypeMismatch},
        {u"12abc", kErrTypeMismatch, kErrTypeMismatch},
        {u"0x1A", kErrTypeMismatch, kErrTypeMismatch},
        {u"1,234", kErrTypeMismatch, kErrTypeMismatch},
        {u"12 34", kErrTypeMismatch, kErrTypeMismatch},
        {u"NaN", kErrTypeMismatch, kErrTypeMismatch},
        {u"Infinity", kErrTypeMismatch, kErrTypeMismatch},
        {u"-inf", kErrTypeMismatch, kErrTypeMismatch},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(ToUtf8(c.text));
        Run(*db, u"DELETE FROM Kin");
        std::u16string v = c.text;
        Run(*db, u"INSERT INTO Kin VALUES ('" + v + u"', '" + v + u"')");
        auto cursor = db->Execute(u"SELECT y, n FROM Kin", nullptr);
        ASSERT_NE(cursor, nullptr);
        ASSERT_TRUE(cursor->Advance());
        EXPECT_EQ(test::ErrorNumberOf([&] { cursor->Column(0); }), c.money);
        EXPECT_EQ(test::ErrorNumberOf([&] { cursor->Column(1); }), c.numeric);
    }
}

TEST_F(OdbcProviderTest, ConvertsAColumnOnlyWhenItIsRead) {
    auto db = OpenProvider();
    // A catalog row of a backed-up database: its log sequence numbers are
    // far beyond Currency's range, and a money column holds more than
    // Currency can (the driver's text of a wider type).
    Run(*db,
        u"CREATE TABLE database_files (file_id INT, physical_name NVARCHAR(260), "
        u"backup_lsn NUMERIC(25,0), differential_base_lsn NUMERIC(25,0), y MONEY)");
    Run(*db,
        u"INSERT INTO database_files VALUES (1, 'C:\\TRVAH\\DATA\\MSKYAK.mdf', "
        u"'48000000041600037', '47000000037200001', '99999999999999999999')");
    auto cursor = db->Execute(u"SELECT * FROM database_files", nullptr);
    ASSERT_NE(cursor, nullptr);
    ASSERT_TRUE(cursor->Advance());
    EXPECT_EQ(Show(cursor->Column(1)), "String:C:\\TRVAH\\DATA\\MSKYAK.mdf");
    EXPECT_EQ(Show(cursor->Column(2)), "Decimal:48000000041600037");
    EXPECT_EQ(Show(cursor->Column(3)), "Decimal:47000000037200001");
    EXPECT_EQ(test::ErrorNumberOf([&] { cursor->Column(4); }), kErrOverflow);
    EXPECT_FALSE(cursor->Advance());
}

TEST_F(OdbcProviderTest, ReadsLongTextInPieces) {
    auto db = OpenProvider();
    Run(*db, u"CREATE TABLE Memo (body TEXT)");
    // Several pieces long, Japanese characters across the seams. (unixODBC
    // converts to a driver without wide entry points through UCS-2, so
    // characters outside the BMP cannot travel to this driver.)
    std::u16string body;
    for (int i = 0; i < 3000; ++i) body += u"軽減税率を適用a";
    Run(*db, u"INSERT INTO Memo VALUES ('" + body + u"')");
    auto rows = Rows(*db, u"SELECT body FROM Memo");
    ASSERT_EQ(rows.size(), 1u);
    ASSERT_EQ(rows[0][0].Type(), VarType::String);
    ASSERT_EQ(rows[0][0].AsString().size(), body.size());
    EXPECT_TRUE(rows[0][0].AsString() == body);
}

TEST_F(OdbcProviderTest, CommitKeepsAndRollbackDiscards) {
    auto db = OpenProvider();
    Run(*db, u"CREATE TABLE MTMISE (MiseID INTEGER, TaxRitu INTEGER)");
    Run(*db, u"INSERT INTO MTMISE VALUES (1, 8)");

    db->BeginTrans();
    EXPECT_EQ(Run(*db, u"UPDATE MTMISE SET TaxRitu = 10"), 1);
    db->RollbackTrans();
    EXPECT_EQ(Rows(*db, u"SELECT TaxRitu FROM MTMISE")[0][0], Value::Long(8));

    db->BeginTrans();
    Run(*db, u"UPDATE MTMISE SET TaxRitu = 10");
    db->CommitTrans();

    // A second connection sees the committed value, and the first is back in
    // autocommit: its next change is visible at once too.
    auto other = OpenProvider();
    EXPECT_EQ(Rows(*other, u"SELECT TaxRitu FROM MTMISE")[0][0], Value::Long(10));
    Run(*db, u"UPDATE MTMISE SET TaxRitu = 12");
    EXPECT_EQ(Rows(*other, u"SELECT TaxRitu FROM MTMISE")[0][0], Value::Long(12));

    // An open transaction that is never committed leaves nothing behind.
    db->BeginTrans();
    Run(*db, u"UPDATE MTMISE SET TaxRitu = 99");
    db->Close();
    EXPECT_EQ(Rows(*other, u"SELECT TaxRitu FROM MTMISE")[0][0], Value::Long(12));
}

TEST_F(OdbcProviderTest, TransactionCallsOutOfOrderFail) {
    auto db = OpenProvider();
    EXPECT_THROW(db->CommitTrans(), RuntimeError);
    EXPECT_THROW(db->RollbackTrans(), RuntimeError);
    db->BeginTrans();
    EXPECT_THROW(db->BeginTrans(), RuntimeError);
    db->RollbackTrans();
}

TEST_F(OdbcProviderTest, StatementErrorsCarryProviderNumbers) {
    auto db = OpenProvider();
    Run(*db, u"CREATE TABLE MTMISE (MiseID INTEGER)");

    RuntimeError missing = ErrorOf(*db, u"SELECT * FROM MTNONE");
    EXPECT_EQ(missing.Number(), kErrProviderInvalidObject);
    EXPECT_NE(missing.Description().find(u"no such table: MTNONE"), std::u16string::npos)
        << missing.what();
    EXPECT_NE(missing.Description().front(), u'[') << missing.what();

    RuntimeError syntax = ErrorOf(*db, u"SELEC * FORM MTMISE");
    EXPECT_EQ(syntax.Number(), kErrProviderStatement);
    EXPECT_NE(syntax.Description().find(u"syntax error"), std::u16string::npos) << syntax.what();

    EXPECT_EQ(ErrorOf(*db, u"UPDATE MTNONE SET a = 1").Number(), kErrProviderInvalidObject);

    // The connection goes on working after a failed statement.
    EXPECT_EQ(Run(*db, u"INSERT INTO MTMISE VALUES (1)"), 1);
}

TEST_F(OdbcProviderTest, FailedOpensAreConnectionErrors) {
    struct Case {
        const char* what;
        std::u16string driver;
        ConnectionParams params;
    } cases[] = {
        {"unknown driver", u"NoSuchDriver", folder_.Params()},
        {"missing folder", OdbcTestDriver(), folder_.Params("missing/folder/rivo.db")},
    };
    for (const auto& c : cases) {
        auto provider = MakeOdbcProvider(c.driver);
        try {
            provider->Open(c.params);
            ADD_FAILURE() << c.what << ": opened";
        } catch (const RuntimeError& e) {
            EXPECT_EQ(e.Number(), kErrProviderConnection) << c.what << ": " << e.what();
            EXPECT_FALSE(e.Description().empty()) << c.what;
        }
        // A failed open leaves a closed provider that refuses commands.
        try {
            provider->Execute(u"SELECT 1", nullptr);
            ADD_FAILURE() << c.what << ": executed";
        } catch (const RuntimeError& e) {
            EXPECT_EQ(e.Number(), kErrObjectClosed);
        }
        provider->Close();
    }
}

TEST_F(OdbcProviderTest, DatabaseNameWithBlanksReachesTheDriver) {
    // A value with inner blanks stays unbraced: not every driver reads braces.
    auto db = OpenProvider("store data.db");
    Run(*db, u"CREATE TABLE T (a INTEGER)");
    db->Close();
    EXPECT_TRUE(std::filesystem::exists(folder_.Path("store data.db")));
}

TEST_F(OdbcProviderTest, CursorSurvivesTheNextCommandAndTheProvider) {
    auto db = OpenProvider();
    Run(*db, u"CREATE TABLE T (a INTEGER)");
    for (int i = 1; i <= 5; ++i) Run(*db, u"INSERT INTO T VALUES (" + DecimalText(i) + u")");

    auto first = db->Execute(u"SELECT a FROM T ORDER BY a", nullptr);
    ASSERT_NE(first, nullptr);
    std::vector<Value> row;
    ASSERT_TRUE(first->Next(row));
    EXPECT_EQ(row[0], Value::Long(1));

    // Another command while the first still has rows: they are kept.
    EXPECT_EQ(Run(*db, u"DELETE FROM T"), 5);
    std::vector<int32_t> rest;
    while (first->Next(row)) rest.push_back(row[0].AsLong());
    EXPECT_EQ(rest, (std::vector<int32_t>{2, 3, 4, 5}));

    // Closing the connection under a cursor that still reads closes it too;
    // the provider may go before the cursor.
    Run(*db, u"INSERT INTO T VALUES (7)");
    Run(*db, u"INSERT INTO T VALUES (8)");
    auto second = db->Execute(u"SELECT a FROM T", nullptr);
    ASSERT_TRUE(second->Next(row));
    db.reset();
    try {
        second->Next(row);
        ADD_FAILURE() << "read after close";
    } catch (const RuntimeError& e) {
        EXPECT_EQ(e.Number(), kErrObjectClosed);
    }
    second.reset();
}

TEST_F(OdbcProviderTest, AnErrorMetWhileDrainingComesWithItsRow) {
    auto db = OpenProvider();
    Run(*db, u"CREATE TABLE Kin (n INTEGER, y MONEY)");
    Run(*db, u"INSERT INTO Kin VALUES (1, 10)");
    Run(*db, u"INSERT INTO Kin VALUES (2, 1e300)");  // beyond the currency range
    auto cursor = db->Execute(u"SELECT n, y FROM Kin ORDER BY n", nullptr);
    std::vector<Value> row;
    ASSERT_TRUE(cursor->Next(row));
    EXPECT_EQ(Show(row[1]), "Currency:10");
    // The next command drains the cursor; the overflow belongs to row 2 and
    // is raised when the reader gets there, not to the command.
    EXPECT_EQ(Run(*db, u"UPDATE Kin SET n = n"), 2);
    try {
        cursor->Next(row);
        ADD_FAILURE() << "row 2 read";
    } catch (const RuntimeError& e) {
        EXPECT_EQ(e.Number(), kErrOverflow);
    }
    EXPECT_FALSE(cursor->Next(row));
}

TEST_F(OdbcProviderTest, ReopensAfterClose) {
    auto db = OpenProvider();
    Run(*db, u"CREATE TABLE T (a INTEGER)");
    db->Close();
    db->Close();
    db->Open(folder_.Params());
    EXPECT_EQ(Run(*db, u"INSERT INTO T VALUES (1)"), 1);
}

}  // namespace
}  // namespace rivo::ado
