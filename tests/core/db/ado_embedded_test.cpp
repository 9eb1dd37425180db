// The ADO stand-in on the embedded engine: real SQLite files in a temporary
// drive C, opened through Connection and read through Recordset with the
// statements the system issues.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>

#include "db/ado/connection.h"
#include "db/ado/recordset.h"
#include "support/db/sqlite_file.h"
#include "support/platform/drive_c.h"
#include "support/platform/env.h"
#include "util/runtime_error.h"
#include "util/text.h"

namespace rivo {
namespace {

using ado::Connection;
using ado::ConnectionRef;
using ado::Recordset;
using test::ExecSqliteFile;
using test::QuerySqliteFile;

// Login pair placed between the server and database keys of every connection string built by
// CnStr; it matches the single syslogins row seeded into master in SetUp, so connections built
// with it pass the login check.
constexpr char16_t kLogin[] = u"uid=MYML-YZY-TBGRWS;pwd=RWD527;";

// Builds a connection string with the server and database inserted verbatim, e.g. CnStr(u"POS01",
// u"MSKYAK") gives "Provider=SQLOLEDB;server=POS01;" + kLogin + "database=MSKYAK". Because kLogin
// ends in ';', the database key follows it directly. Because the server goes in unescaped, a test
// can smuggle a second key such as ";server=.." through it.
std::u16string CnStr(std::u16string_view server, std::u16string_view database) {
    return u"Provider=SQLOLEDB;server=" + std::u16string(server) + u";" + kLogin + u"database=" +
           std::u16string(database);
}

// A store server POS01 with the databases and tables the system touches.
class EmbeddedEngine : public ::testing::Test {
  protected:
    // Unsets both variables so values from the surrounding environment cannot reach the
    // connection; the trace test sets RIVO_SQL_TRACE itself and unsets it again.
    void SetUp() override {
        test::SetEnv("RIVO_ODBC_DRIVER", nullptr);
        test::SetEnv("RIVO_SQL_TRACE", nullptr);
        // Server POS01 maps to the folder MSSQL/POS01 under the temporary drive, and each database
        // of that server is the file <name>.db in it, as Db and the expected physical_name paths
        // show.
        drive_.MakeDir("MSSQL/POS01");
        // In MTMISE, row 12 carries a time of day and row 13 does not. The MTGIJU row has only
        // TankaA3 = 500 non-zero. The MTTENP row has SaisyuKosinFlg 9, so every `<> 9` filter
        // below drops it.
        ExecSqliteFile(Db("MSTORI"),
                       "CREATE TABLE MTMISE(MiseID SMALLINT, SyoriDate DATETIME, TaxRFlg SMALLINT,"
                       " TaxRitu SMALLINT, TaxRituR SMALLINT, DenTeseOkDate DATETIME,"
                       " TaxMarutani SMALLINT, TaxMaruFlg SMALLINT, SaisyuKosinDate TEXT,"
                       " SaisyuKosinFlg SMALLINT);"
                       "INSERT INTO MTMISE VALUES(12,'2019/10/01 08:30:00',0,8,8,NULL,0,0,"
                       "'2019/09/01',1);"
                       "INSERT INTO MTMISE VALUES(13,'2019/10/01',0,8,8,NULL,0,0,'2019/09/01',1);"
                       "CREATE TABLE MTGIJU(MiseID SMALLINT, TaxFlg SMALLINT, TankaA1 MONEY,"
                       " TankaA2 MONEY, TankaA3 MONEY, TankaA4 MONEY, TankaA5 MONEY, TankaB1 MONEY,"
                       " TankaB2 MONEY, TankaB3 MONEY, TankaB4 MONEY, TankaB5 MONEY,"
                       " SaisyuKosinDate TEXT, SaisyuKosinFlg SMALLINT);"
                       "INSERT INTO MTGIJU VALUES(12,0,0,0,500,0,0,0,0,0,0,0,'2019/09/01',1);"
                       "CREATE TABLE MTTENP(MiseID SMALLINT, TaxFlg SMALLINT, UriTankaA MONEY,"
                       " UriTankaB MONEY, SaisyuKosinDate TEXT, SaisyuKosinFlg SMALLINT);"
                       "INSERT INTO MTTENP VALUES(12,0,1200.5,0,'2019/09/01',9);");
        // Row 5 is ordinary, with a Japanese name. Row 6 has a doubled quote, a NULL Point and a
        // Birth text that is no date. Row 7 has a Point of 3000000000, above the 32-bit integer
        // range.
        ExecSqliteFile(Db("MSKYAK"),
                       "CREATE TABLE MKKYAK(KyakID INTEGER, KyakName TEXT, Point REAL, Birth DATE);"
                       "INSERT INTO MKKYAK VALUES(5,'山田 花子',12.5,'1980-04-01');"
                       "INSERT INTO MKKYAK VALUES(6,'it''s',NULL,'not a date');"
                       "INSERT INTO MKKYAK VALUES(7,'big',3000000000,NULL);");
        // One row, read later through a second connection whose own database is MSLOCL.
        ExecSqliteFile(Db("MSLOCL"),
                       "CREATE TABLE MlMsno(MiseID SMALLINT); INSERT INTO MlMsno VALUES(3);");
        // The login table checked on open. With master this makes four databases in POS01 (MSTORI,
        // MSKYAK, MSLOCL, master), which the catalog test counts.
        ExecSqliteFile(Db("master"),
                       "CREATE TABLE syslogins(name TEXT, password TEXT);"
                       "INSERT INTO syslogins VALUES('MYML-YZY-TBGRWS','RWD527');");
    }

    // Host path of a database file, e.g. Db("MSKYAK") is drive_.Path("MSSQL/POS01/MSKYAK.db").
    // Tests hand it to the direct SQLite helpers to see what was really written, past any
    // Connection.
    std::string Db(const std::string& name) const {
        return drive_.Path("MSSQL/POS01/" + name + ".db");
    }

    // Opens a connection on POS01, MSKYAK by default, and hands it back as a shared ConnectionRef.
    // The large command time-out keeps slow runs from timing out; only tests that lower it expect
    // kErrProviderTimeout.
    ConnectionRef Open(std::u16string_view database = u"MSKYAK",
                       std::u16string_view server = u"POS01") {
        auto cn = std::make_shared<Connection>();
        cn->SetCommandTimeout(9999);
        cn->Open(CnStr(server, database));
        return cn;
    }

    // Temporary directory treated as drive C. Every database file and the trace file of a test
    // live under it.
    test::TempDriveC drive_;
};

// Runs `body` and returns the run-time error it raised (number 0 if none).
template <typename F>
RuntimeError ErrorOf(F&& body) {
    // Only RuntimeError is caught. Any other exception leaves the lambda and fails the test. A
    // body that raises nothing yields number 0, so a mismatch against an expected error number is
    // shown as 0.
    try {
        body();
    } catch (const RuntimeError& e) {
        return e;
    }
    return RuntimeError(0, u"");
}

// Opens sql with a client cursor and returns the text of one field of the first row, closing the
// record set before returning.
std::u16string FirstText(const ConnectionRef& cn, const std::u16string& sql,
                         const std::u16string& field) {
    Recordset rs;
    rs.SetCursorLocation(ado::adUseClient);
    rs.Open(sql, cn);
    // BOF and Eof both true means the result is empty; the check prints the statement before
    // Fields reads the first row.
    EXPECT_FALSE(rs.BOF() && rs.Eof()) << ToUtf8(sql);
    std::u16string text = rs.Fields(field).Text();
    rs.Close();
    return text;
}

// @@version is answered with one row and one column, built from the version string of the linked
// SQLite library. A single MoveNext then reaches Eof.
TEST_F(EmbeddedEngine, CatalogAndVersionQueries) {
    auto cn = Open();
    Recordset rs;
    rs.Open(u"select @@version", cn);
    ASSERT_EQ(rs.FieldCount(), 1);
    std::u16string version = rs.Fields(0).Text();
    EXPECT_EQ(version, FromUtf8(std::string("SQLite ") + sqlite3_libversion() +
                                " (embedded SQL Server stand-in)"));
    rs.MoveNext();
    EXPECT_TRUE(rs.Eof());
    rs.Close();

    // The name comparison ignores case: 'mskyak' finds MSKYAK.db. The path comes back as a drive C
    // path with backslashes, not as the host path.
    EXPECT_EQ(FirstText(cn, u"select * FROM master.dbo.sysdatabases  where name = 'mskyak' ",
                        u"filename"),
              u"C:\\MSSQL\\POS01\\MSKYAK.db");
    // The database qualifier of sys.database_files ignores case too: mskyak and MSTORI each give
    // their own file.
    EXPECT_EQ(FirstText(cn, u"select * FROM mskyak.sys.database_files", u"physical_name"),
              u"C:\\MSSQL\\POS01\\MSKYAK.db");
    EXPECT_EQ(FirstText(cn, u"select * FROM MSTORI.sys.database_files", u"physical_name"),
              u"C:\\MSSQL\\POS01\\MSTORI.db");
    // An alias and further conditions on one database's rows.
    EXPECT_EQ(FirstText(cn,
                        u"select f.physical_name from mstori.sys.database_files f"
                        u" where f.type = 0 and f.name = 'mstori'",
                        u"physical_name"),
              u"C:\\MSSQL\\POS01\\MSTORI.db");
    // master has dbid 1; Text renders the integer as "1", and 'MASTER' finds the file master.db.
    EXPECT_EQ(
        FirstText(cn, u"select dbid from master.dbo.sysdatabases where name = 'MASTER'", u"dbid"),
        u"1");
    // Every database of the server is listed, master included.
    rs.Open(u"select name from master.dbo.sysdatabases", cn);
    int rows = 0;
    for (; !rs.Eof(); rs.MoveNext()) ++rows;
    EXPECT_EQ(rows, 4);
}

// A catalog read made inside a transaction that is then rolled back leaves the catalog answering
// afterwards with the same path.
TEST_F(EmbeddedEngine, CatalogReadInsideARolledBackTransactionIsThereAfterwards) {
    auto cn = Open();
    cn->BeginTrans();
    EXPECT_EQ(FirstText(cn, u"select * FROM mskyak.sys.database_files", u"physical_name"),
              u"C:\\MSSQL\\POS01\\MSKYAK.db");
    cn->RollbackTrans();
    EXPECT_EQ(FirstText(cn, u"select * FROM master.dbo.sysdatabases  where name = 'mskyak' ",
                        u"filename"),
              u"C:\\MSSQL\\POS01\\MSKYAK.db");
}

// Checks column names and value types of the first row of two catalog views, in column order.
TEST_F(EmbeddedEngine, CatalogViewsHaveSqlServersColumnsAndTypes) {
    auto cn = Open();
    struct Expected {
        const char16_t* name;
        VarType type;
    };
    // The ASSERTs inside this lambda return only from the lambda, so a failed check on one
    // statement still lets the next check call run.
    auto check = [&](const std::u16string& sql, const std::vector<Expected>& columns) {
        Recordset rs;
        rs.SetCursorLocation(ado::adUseClient);
        rs.Open(sql, cn);
        ASSERT_FALSE(rs.Eof()) << ToUtf8(sql);
        ASSERT_EQ(rs.FieldCount(), static_cast<int32_t>(columns.size())) << ToUtf8(sql);
        for (size_t i = 0; i < columns.size(); ++i) {
            const int32_t at = static_cast<int32_t>(i);
            EXPECT_EQ(rs.FieldName(at), columns[i].name) << ToUtf8(sql) << " column " << i;
            EXPECT_EQ(rs.Fields(at).Type(), columns[i].type) << ToUtf8(columns[i].name);
        }
    };
    // One-letter aliases keep the expected column tables short.
    const VarType S = VarType::String, I = VarType::Integer, L = VarType::Long,
                  B = VarType::Boolean, N = VarType::Null, D = VarType::Decimal, T = VarType::Date;
    // The 29 columns of sys.database_files in order. The LSN columns that hold no value read as
    // Null, while differential_base_lsn and backup_lsn read as Decimal; name is index 5, which a
    // later test relies on.
    check(u"select * FROM mskyak.sys.database_files", {{u"file_id", L},
                                                       {u"file_guid", S},
                                                       {u"type", I},
                                                       {u"type_desc", S},
                                                       {u"data_space_id", L},
                                                       {u"name", S},
                                                       {u"physical_name", S},
                                                       {u"state", I},
                                                       {u"state_desc", S},
                                                       {u"size", L},
                                                       {u"max_size", L},
                                                       {u"growth", L},
                                                       {u"is_media_read_only", B},
                                                       {u"is_read_only", B},
                                                       {u"is_sparse", B},
                                                       {u"is_percent_growth", B},
                                                       {u"is_name_reserved", B},
                                                       {u"create_lsn", N},
                                                       {u"drop_lsn", N},
                                                       {u"read_only_lsn", N},
                                                       {u"read_write_lsn", N},
                                                       {u"differential_base_lsn", D},
                                                       {u"differential_base_guid", S},
                                                       {u"differential_base_time", T},
                                                       {u"redo_start_lsn", N},
                                                       {u"redo_start_fork_guid", N},
                                                       {u"redo_target_lsn", N},
                                                       {u"redo_target_fork_guid", N},
                                                       {u"backup_lsn", D}});
    // The 12 columns of sysdatabases, read for a single database row.
    check(u"select * FROM master.dbo.sysdatabases  where name = 'mskyak' ", {{u"name", S},
                                                                             {u"dbid", I},
                                                                             {u"sid", S},
                                                                             {u"mode", I},
                                                                             {u"status", L},
                                                                             {u"status2", L},
                                                                             {u"crdate", T},
                                                                             {u"reserved", T},
                                                                             {u"category", L},
                                                                             {u"cmptlevel", I},
                                                                             {u"filename", S},
                                                                             {u"version", I}});

    // A backed-up database's log sequence numbers are beyond Currency's
    // range; they read as exact decimals, and reading the path is unaffected.
    Recordset rs;
    // Currency is a 64-bit integer scaled by 10,000, so its largest value is 9223372036854775807 /
    // 10000, about 922337203685477.58. An LSN above that must come back as Decimal rather than
    // Currency.
    rs.SetCursorLocation(ado::adUseClient);
    rs.Open(u"select * FROM mskyak.sys.database_files", cn);
    const Value lsn = rs.Fields(u"backup_lsn");
    ASSERT_EQ(lsn.Type(), VarType::Decimal);
    EXPECT_GT(lsn.AsDecimal().ToDouble(), 922337203685477.0);
    // The LSN renders as a 17-digit number. The GUID renders as 36 characters, i.e. 32 hex digits
    // and four hyphens.
    EXPECT_EQ(lsn.Text().size(), 17u);
    EXPECT_EQ(rs.Fields(u"differential_base_lsn"), lsn);
    EXPECT_EQ(rs.Fields(u"physical_name").Text(), u"C:\\MSSQL\\POS01\\MSKYAK.db");
    EXPECT_EQ(rs.Fields(u"file_guid").Text().size(), 36u);
}

// What a record set shows of a result: its columns as described, and each
// row's values with their types.
struct ResultPicture {
    // One entry per column: name, type name, size and digits joined by single spaces.
    std::vector<std::u16string> columns;  // name, type name, size, digits
    // Each row's values in column order, compared with Value's own equality.
    std::vector<std::vector<Value>> rows;
    // Defaulted equality compares both vectors member by member, so two pictures match only if
    // every column description and every value, type included, match.
    bool operator==(const ResultPicture&) const = default;
};

// Reads the column descriptions, then every row, through a client cursor. The result can be
// compared across different ways of asking the same question.
ResultPicture PictureOf(const ConnectionRef& cn, const std::u16string& sql) {
    Recordset rs;
    rs.SetCursorLocation(ado::adUseClient);
    rs.Open(sql, cn);
    ResultPicture picture;
    for (int32_t i = 0; i < rs.FieldCount(); ++i) {
        const ado::FieldInfo field = rs.FieldDescription(i);
        picture.columns.push_back(field.name + u" " + field.typeName + u" " +
                                  FromUtf8(std::to_string(field.size)) + u" " +
                                  FromUtf8(std::to_string(field.digits)));
    }
    for (; !rs.Eof(); rs.MoveNext()) {
        std::vector<Value> row;
        for (int32_t i = 0; i < rs.FieldCount(); ++i) row.push_back(rs.Fields(i));
        picture.rows.push_back(std::move(row));
    }
    return picture;
}

// The engine answers a read of all of one database's sys.database_files from
// its catalog rows; SQLite answers every other catalog query from the same
// rows. Both must give one picture: the columns as described, the types and
// the values, for every database (one named by a number among them).
TEST_F(EmbeddedEngine, WholeDatabaseFilesReadIsTheCatalogTablesAnswer) {
    // A database whose name is a number; statements must bracket it as [2019].
    ExecSqliteFile(Db("2019"), "CREATE TABLE MTNEND(Nendo SMALLINT);");
    auto cn = Open();
    // Each pair reads the whole view once in a form the engine answers from its catalog rows, and
    // once with a no-op filter or parentheses that leave the query to SQLite. The whole forms
    // cover CRLF and extra blanks, bracketed mixed-case names, a trailing semicolon, and an
    // unqualified view with a trailing comment, which means the connection's own MSKYAK.
    const std::pair<const char16_t*, const char16_t*> same[] = {
        {u"select * FROM mskyak.sys.database_files",
         u"select * FROM mskyak.sys.database_files where 1 = 1"},
        {u"SELECT *\r\n  FROM [MSTORI].SYS.Database_Files ;",
         u"select * from mstori.sys.database_files where file_id = 1"},
        {u"select * from sys.database_files -- the connection's own",
         u"select * from mskyak.sys.database_files where 1 = 1"},
        {u"select * from master.sys.database_files", u"select * from (master.sys.database_files)"},
        {u"select * from [2019].sys.database_files",
         u"select * from [2019].sys.database_files where 1 = 1"},
    };
    // Every database has exactly one file row, seen with all 29 columns, and both routes must give
    // identical pictures.
    for (const auto& [whole, filtered] : same) {
        const ResultPicture answer = PictureOf(cn, whole);
        EXPECT_EQ(answer.columns.size(), 29u) << ToUtf8(whole);
        EXPECT_EQ(answer.rows.size(), 1u) << ToUtf8(whole);
        EXPECT_TRUE(answer == PictureOf(cn, filtered)) << ToUtf8(whole);
    }
    // The database's name is a number in the name column, as stored.
    EXPECT_EQ(PictureOf(cn, u"select * from [2019].sys.database_files").rows[0][5].Type(),
              VarType::Long);

    // Statements that read more or less than the whole view are SQLite's.
    struct Shape {
        const char16_t* sql;
        size_t columns;
        size_t rows;
    };
    // type = 1 filters out the single row, whose type is 0. The cross join of one row from each
    // database gives 29 + 29 = 58 columns in 1 row. The union all of two databases gives 2 rows.
    const Shape shapes[] = {
        {u"select * from mskyak.sys.database_files where type = 1", 29, 0},
        {u"select physical_name from mskyak.sys.database_files", 1, 1},
        {u"select *, 1 from mskyak.sys.database_files", 30, 1},
        {u"select * from mskyak.sys.database_files f, mstori.sys.database_files g", 58, 1},
        {u"select * from mskyak.sys.database_files union all "
         u"select * from mstori.sys.database_files",
         29, 2},
    };
    for (const Shape& shape : shapes) {
        const ResultPicture answer = PictureOf(cn, shape.sql);
        EXPECT_EQ(answer.columns.size(), shape.columns) << ToUtf8(shape.sql);
        EXPECT_EQ(answer.rows.size(), shape.rows) << ToUtf8(shape.sql);
    }

    // The rows stay readable after the connection closes.
    Recordset rs;
    // Opened with the default cursor location; the connection is closed before any field is read.
    rs.Open(u"select * FROM mskyak.sys.database_files", cn);
    cn->Close();
    EXPECT_EQ(rs.Fields(u"physical_name").Text(), u"C:\\MSSQL\\POS01\\MSKYAK.db");
}

// Statements as the system issues them, with stray blanks, mixed case and cross-database names,
// all through a connection whose own database is MSKYAK.
TEST_F(EmbeddedEngine, SystemStatementsAcrossDatabasesOfOneServer) {
    auto cn = Open();
    // Store master row, with the blanks the statement is built with.
    Recordset rs;
    // Forward-only and read-only; the text '2019/10/01 08:30:00' in a DATETIME column reads as a
    // Date with its time. Field names match case-insensitively (taxritu), SMALLINT reads as
    // Integer and NULL as a null Value.
    rs.Open(u" SELECT *  from MSTORI.dbo.MTMISE   where miseid = 12 ", cn, ado::adOpenForwardOnly,
            ado::adLockReadOnly);
    ASSERT_FALSE(rs.Eof());
    EXPECT_EQ(rs.Fields(u"SyoriDate"), Value::Date({2019, 10, 1, 8, 30, 0}));
    EXPECT_EQ(rs.Fields(u"taxritu"), Value::Integer(8));
    EXPECT_TRUE(rs.Fields(u"DenTeseOkDate").IsNull());
    rs.Close();

    EXPECT_EQ(FirstText(cn, u"SELECT * FROM MSKYAK.dbo.MKKYAK Where KyakID = 5", u"KyakName"),
              u"山田 花子");
    // No matching row: BOF and Eof are both true right after the open.
    rs.Open(u"SELECT * FROM MSKYAK.dbo.MKKYAK Where KyakID = 99", cn);
    EXPECT_TRUE(rs.BOF() && rs.Eof());
    rs.Close();

    // The priced-item checks, with their table aliases.
    auto isEmpty = [&](const std::u16string& sql) {
        Recordset r;
        r.SetCursorLocation(ado::adUseClient);
        r.Open(sql, cn, ado::adOpenStatic, ado::adLockOptimistic);
        bool empty = r.BOF() && r.Eof();
        r.Close();
        return empty;
    };
    // The only MTGIJU row has TankaA3 = 500 and every B price at 0. So giju + a finds it, giju + b
    // finds nothing, and giju + a + b needs both and finds nothing.
    const std::u16string a =
        u" and (G.TankaA1 <> 0 or G.TankaA2 <> 0 or G.TankaA3 <> 0 or G.TankaA4 <> 0 or G.TankaA5 "
        u"<> 0) ";
    const std::u16string b =
        u" and (G.TankaB1 <> 0 or G.TankaB2 <> 0 or G.TankaB3 <> 0 or G.TankaB4 <> 0 or G.TankaB5 "
        u"<> 0) ";
    const std::u16string giju =
        u" select *  from MSTORI.dbo.MTGIJU G  Where  G.SaisyuKosinFlg <> 9 ";
    EXPECT_FALSE(isEmpty(giju + a));
    EXPECT_TRUE(isEmpty(giju + b));
    EXPECT_TRUE(isEmpty(giju + a + b));
    // The MTTENP row has a non-zero UriTankaA (1200.5) but SaisyuKosinFlg 9, so the flag filter
    // leaves nothing.
    EXPECT_TRUE(
        isEmpty(u" select *  from MSTORI.dbo.MTTENP T  Where  T.SaisyuKosinFlg <> 9  and "
                u"(T.UriTankaA  <> 0 ) "));

    // The local settings database, unqualified.
    auto local = Open(u"MSLOCL");
    // An unqualified table resolves in the connection's own database. Execute hands back a record
    // set already on its first row.
    auto rows = local->Execute(u"Select * from MlMsno");
    EXPECT_EQ(rows->Fields(u"MiseID"), Value::Integer(3));

    // A store has no headquarters database.
    RuntimeError e = ErrorOf([&] { cn->Execute(u" select * from MSHONB.dbo.MHSCTB "); });
    EXPECT_EQ(e.Number(), kErrProviderInvalidObject);
    EXPECT_EQ(e.Description(), u"オブジェクト名 'MSHONB.dbo.MHSCTB' が無効です。");
}

// Declared column types decide the Value type. INTEGER reads as Long, REAL as Double and DATE text
// as Date. Text in a DATE column that does not parse as a date stays a String, and 3e9 in a REAL
// column stays Double.
TEST_F(EmbeddedEngine, ColumnValuesFollowDeclaredTypes) {
    auto cn = Open();
    auto rs = cn->Execute(
        u"select KyakID, KyakName, Point, Birth from MSKYAK.dbo.MKKYAK order by KyakID");
    EXPECT_EQ(rs->Fields(u"KyakID"), Value::Long(5));
    EXPECT_EQ(rs->Fields(u"Point"), Value::Double(12.5));
    EXPECT_EQ(rs->Fields(u"Birth"), Value::Date({1980, 4, 1}));
    rs->MoveNext();
    EXPECT_EQ(rs->Fields(u"KyakName"), Value::String(u"it's"));
    EXPECT_TRUE(rs->Fields(u"Point").IsNull());
    EXPECT_EQ(rs->Fields(u"Birth"), Value::String(u"not a date"));
    rs->MoveNext();
    EXPECT_EQ(rs->Fields(u"Point"), Value::Double(3e9));

    // MONEY reads as Currency; FromScaled takes the value times 10,000. TankaA3 500 gives 5000000,
    // TankaA1 0 equals the default Currency, and UriTankaA 1200.5 gives 12005000.
    rs = cn->Execute(u"select TankaA3, TankaA1 from MSTORI.dbo.MTGIJU");
    EXPECT_EQ(rs->Fields(0), Value::FromCurrency(Currency::FromScaled(5000000)));
    EXPECT_EQ(rs->Fields(1), Value::FromCurrency(Currency()));
    rs = cn->Execute(u"select UriTankaA from MSTORI.dbo.MTTENP");
    EXPECT_EQ(rs->Fields(0), Value::FromCurrency(Currency::FromScaled(12005000)));
}

// Before Open, both Eof and Close raise kErrObjectClosed. While open, a second Open and a
// cursor-location change raise kErrObjectOpen.
TEST_F(EmbeddedEngine, RecordsetStatesAndErrors) {
    auto cn = Open();
    Recordset rs;
    EXPECT_EQ(ErrorOf([&] { rs.Eof(); }).Number(), kErrObjectClosed);
    EXPECT_EQ(ErrorOf([&] { rs.Close(); }).Number(), kErrObjectClosed);
    rs.Open(u"select KyakID from MSKYAK.dbo.MKKYAK where KyakID in (5, 6) order by KyakID", cn);
    EXPECT_FALSE(rs.BOF());
    EXPECT_FALSE(rs.Eof());
    EXPECT_EQ(ErrorOf([&] { rs.Open(u"select 1", cn); }).Number(), kErrObjectOpen);
    EXPECT_EQ(ErrorOf([&] { rs.SetCursorLocation(ado::adUseClient); }).Number(), kErrObjectOpen);
    // An unknown name, or index 1 when the statement has only column 0, raises kErrItemNotFound
    // with the provider's Japanese message.
    RuntimeError unknown = ErrorOf([&] { rs.Fields(u"Nothing"); });
    EXPECT_EQ(unknown.Number(), kErrItemNotFound);
    EXPECT_EQ(unknown.Description(),
              u"要求された名前、または序数に対応する項目がコレクションに見つかりません。");
    EXPECT_EQ(ErrorOf([&] { rs.Fields(1); }).Number(), kErrItemNotFound);
    // Rows 5 and 6: after the second MoveNext the set is at Eof but not BOF. Reading a field or
    // moving again there raises kErrNoCurrentRecord.
    rs.MoveNext();
    EXPECT_EQ(rs.Fields(u"kyakid"), Value::Long(6));
    rs.MoveNext();
    EXPECT_FALSE(rs.BOF());
    EXPECT_TRUE(rs.Eof());
    RuntimeError noRow = ErrorOf([&] { rs.Fields(u"KyakID"); });
    EXPECT_EQ(noRow.Number(), kErrNoCurrentRecord);
    EXPECT_EQ(
        noRow.Description(),
        u"BOF と EOF のいずれかが True になっているか、または現在のレコードが削除されています。"
        u"要求された操作には、現在のレコードが必要です。");
    EXPECT_EQ(ErrorOf([&] { rs.MoveNext(); }).Number(), kErrNoCurrentRecord);
    rs.Close();
    EXPECT_EQ(rs.State(), ado::adStateClosed);

    // A command without rows gives a closed record set and its count.
    int32_t affected = 0;
    // KyakID >= 6 matches rows 6 and 7, so the count is 2. A statement without rows hands back a
    // closed record set, and a match on no row reports 0.
    auto none = cn->Execute(u"update MSKYAK.dbo.MKKYAK set Point = 1 where KyakID >= 6", &affected);
    EXPECT_EQ(none->State(), ado::adStateClosed);
    EXPECT_EQ(affected, 2);
    cn->Execute(u"update MSKYAK.dbo.MKKYAK set Point = 1 where KyakID = 99", &affected);
    EXPECT_EQ(affected, 0);

    // A record set outlives its connection's close without harm.
    rs.Open(u"select KyakID from MSKYAK.dbo.MKKYAK order by KyakID", cn);
    cn->Close();
    rs.MoveNext();
    rs.Close();
    ConnectionRef nothing;
    EXPECT_EQ(ErrorOf([&] { rs.Open(u"select 1", nothing); }).Number(), kErrObjectNotSet);
}

// Whether another process could write the database file now, without
// waiting for a lock (the change itself is undone).
bool AnotherWriterGetsIn(const std::string& path) {
    // sqlite3_open gives a handle even when it fails, so it is closed in either case.
    sqlite3* other = nullptr;
    EXPECT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
    // A busy time-out of 0 makes a lock conflict return SQLITE_BUSY at once instead of waiting.
    sqlite3_busy_timeout(other, 0);
    // BEGIN EXCLUSIVE succeeds only when no other connection holds a lock on the file.
    // sqlite3_exec stops at the first failing statement, so on a conflict neither the UPDATE nor
    // the ROLLBACK runs. The UPDATE changes no value, and ROLLBACK undoes it anyway.
    const int rc =
        sqlite3_exec(other, "BEGIN EXCLUSIVE; UPDATE MKKYAK SET Point = Point; ROLLBACK;", nullptr,
                     nullptr, nullptr);
    sqlite3_close(other);
    return rc == SQLITE_OK;
}

// Closing a connection lets go of the database whatever its record sets
// still hold: a record set on a row, or one read to its end inside an open
// transaction. They read on from memory.
TEST_F(EmbeddedEngine, ClosedConnectionHoldsNoLock) {
    {
        // First case: a record set still on its first row keeps the file locked until the
        // connection closes. After that it reads all three rows, 5, 6 and 7, from memory.
        auto cn = Open();
        Recordset rs;
        rs.Open(u"select KyakID, Birth from MKKYAK order by KyakID", cn);
        EXPECT_FALSE(AnotherWriterGetsIn(Db("MSKYAK")));  // the open read holds its lock
        cn->Close();
        EXPECT_TRUE(AnotherWriterGetsIn(Db("MSKYAK")));
        EXPECT_EQ(rs.Fields(u"KyakID"), Value::Long(5));
        rs.MoveNext();
        EXPECT_EQ(rs.Fields(0), Value::Long(6));
        EXPECT_EQ(rs.Fields(1), Value::String(u"not a date"));
        rs.MoveNext();
        EXPECT_EQ(rs.Fields(0), Value::Long(7));
        rs.MoveNext();
        EXPECT_TRUE(rs.Eof());
        rs.Close();
    }
    {
        // Second case: inside an uncommitted transaction, one record set is read to its end and
        // another is left unread. Closing the connection frees the file, and the unread one still
        // gives row 5.
        auto cn = Open();
        cn->BeginTrans();
        cn->Execute(u"update MKKYAK set Point = 0 where KyakID = 5");
        auto rs = cn->Execute(u"select KyakID from MKKYAK where KyakID = 5");
        rs->MoveNext();
        EXPECT_TRUE(rs->Eof());
        auto unread = cn->Execute(u"select KyakID from MKKYAK order by KyakID");
        cn->Close();
        EXPECT_TRUE(AnotherWriterGetsIn(Db("MSKYAK")));
        EXPECT_EQ(unread->Fields(0), Value::Long(5));
    }
    // The transaction ended unkept.
    EXPECT_EQ(QuerySqliteFile(Db("MSKYAK"), "select Point from MKKYAK where KyakID = 5"), "12.5");
}

// On a closed connection, Close, Execute and BeginTrans all raise kErrObjectClosed.
TEST_F(EmbeddedEngine, ConnectionStatesAndErrors) {
    auto cn = std::make_shared<Connection>();
    EXPECT_EQ(cn->State(), ado::adStateClosed);
    EXPECT_EQ(ErrorOf([&] { cn->Close(); }).Number(), kErrObjectClosed);
    EXPECT_EQ(ErrorOf([&] { cn->Execute(u"select 1"); }).Number(), kErrObjectClosed);
    EXPECT_EQ(ErrorOf([&] { cn->BeginTrans(); }).Number(), kErrObjectClosed);
    // The lowercase server and database names still find POS01 and MSKYAK.db.
    cn->SetConnectionString(CnStr(u"pos01", u"mskyak"));  // names ignore case
    cn->Open();
    EXPECT_EQ(cn->State(), ado::adStateOpen);
    // While open, the string cannot be set and Open cannot run again. CommitTrans without
    // BeginTrans raises kErrNoTransaction, and a statement of blanks only raises
    // kErrProviderStatement.
    EXPECT_EQ(ErrorOf([&] { cn->SetConnectionString(u"x"); }).Number(), kErrObjectOpen);
    EXPECT_EQ(ErrorOf([&] { cn->Open(); }).Number(), kErrObjectOpen);
    EXPECT_EQ(ErrorOf([&] { cn->CommitTrans(); }).Number(), kErrNoTransaction);
    EXPECT_EQ(ErrorOf([&] { cn->Execute(u"  "); }).Number(), kErrProviderStatement);
    cn->Close();
    EXPECT_EQ(cn->State(), ado::adStateClosed);
    // Open without an argument uses the string set earlier, so it reopens the same database after
    // Close.
    cn->Open();  // reopens with the string set before
    EXPECT_EQ(cn->State(), ado::adStateOpen);
}

TEST_F(EmbeddedEngine, TransactionsKeepAllOrNothing) {
    // Stamps store 12 only while SaisyuKosinDate differs from '2019/10/01' and the flag is not 9.
    // The seeded row has '2019/09/01' and flag 1, so it matches.
    const std::u16string stamp =
        u" Update mstori.dbo.mtmise  set  TaxRFlg = 1  ,TaxRituR = 8  ,TaxRitu = 10  "
        u",DenTeseOkDate = "
        u"'2019/10/01' , SaisyuKosinDate = '2019/10/01',  SaisyuKosinFlg = 2  Where  "
        u"SaisyuKosinDate <> "
        u"'2019/10/01' and  SaisyuKosinFlg <> 9  and miseid = 12 ";
    {
        // An error before the commit: nothing of the transaction is kept.
        auto cn = Open();
        // Two databases are changed in one transaction, then a statement on an unknown column
        // fails. Leaving the block drops the last reference to the connection without a commit,
        // and the checks after it find both files unchanged.
        cn->BeginTrans();
        cn->Execute(stamp);
        cn->Execute(u"update MSKYAK.dbo.MKKYAK set Point = 0");
        EXPECT_EQ(
            ErrorOf([&] { cn->Execute(u"update MSTORI.dbo.MTMISE set Nothing = 1"); }).Number(),
            kErrProviderStatement);
        // The process ends here without a commit.
    }
    EXPECT_EQ(QuerySqliteFile(Db("MSTORI"), "select TaxRitu from MTMISE where MiseID = 12"), "8");
    EXPECT_EQ(QuerySqliteFile(Db("MSKYAK"), "select Point from MKKYAK where KyakID = 5"), "12.5");
    {
        auto cn = Open();
        cn->BeginTrans();
        cn->Execute(u"update MSKYAK.dbo.MKKYAK set Point = 0");
        cn->RollbackTrans();
        // The first BeginTrans inside the lambda succeeds and the second raises
        // kErrTransactionExists. A transaction is therefore still open, and the RollbackTrans
        // after it is needed.
        EXPECT_EQ(ErrorOf([&] {
                      cn->BeginTrans();
                      cn->BeginTrans();
                  }).Number(),
                  kErrTransactionExists);
        cn->RollbackTrans();
    }
    EXPECT_EQ(QuerySqliteFile(Db("MSKYAK"), "select Point from MKKYAK where KyakID = 5"), "12.5");
    {
        auto cn = Open();
        cn->BeginTrans();
        // Its WHERE needs SaisyuKosinDate = '2019/10/01' while the row holds '2019/09/01', so this
        // update changes nothing. Then stamp sets TaxRFlg 1, TaxRitu 10, both dates and flag 2 on
        // row 12 only.
        cn->Execute(
            u" Update mstori.dbo.mtmise  set  TaxRFlg = 1  ,TaxRituR = 8  ,TaxRitu = 10  "
            u",DenTeseOkDate = "
            u"'2019/10/01'  Where  SaisyuKosinDate = '2019/10/01' and  SaisyuKosinFlg <> 9  and "
            u"miseid = 12 ");
        cn->Execute(stamp);
        cn->Execute(u"update MSKYAK.dbo.MKKYAK set Point = 0 where KyakID = 5");
        cn->CommitTrans();
        cn->Close();
    }
    // Committed across two files: row 12 reads "1,10,2019/10/01,2019/10/01,2" while row 13 keeps
    // TaxRitu 8. Point 0 in a REAL column renders as "0.0". The file is left in the journal mode
    // named delete.
    EXPECT_EQ(QuerySqliteFile(
                  Db("MSTORI"),
                  "select TaxRFlg||','||TaxRitu||','||DenTeseOkDate||','||SaisyuKosinDate||','||"
                  "SaisyuKosinFlg from MTMISE where MiseID = 12"),
              "1,10,2019/10/01,2019/10/01,2");
    EXPECT_EQ(QuerySqliteFile(Db("MSTORI"), "select TaxRitu from MTMISE where MiseID = 13"), "8");
    EXPECT_EQ(QuerySqliteFile(Db("MSKYAK"), "select Point from MKKYAK where KyakID = 5"), "0.0");
    EXPECT_EQ(QuerySqliteFile(Db("MSTORI"), "pragma journal_mode"), "delete");
}

// Each traced command is one line, "<connection's own database>\t<statement as given>\n", even
// when the statement names another database. Transaction calls appear by name, and a failing
// statement is traced too.
TEST_F(EmbeddedEngine, StatementTraceRecordsEveryCommandAsGiven) {
    std::string trace = drive_.Path("trace.txt");
    test::SetEnv("RIVO_SQL_TRACE", trace.c_str());
    auto cn = Open();
    Recordset rs;
    rs.Open(u"select @@version", cn);
    rs.Close();
    cn->BeginTrans();
    cn->Execute(u" Update mstori.dbo.mtmise  set  TaxRFlg = 0  Where miseid = 12 ");
    cn->CommitTrans();
    cn->BeginTrans();
    cn->RollbackTrans();
    ErrorOf([&] { cn->Execute(u"select * from Nowhere"); });
    // Unsetting the variable stops tracing from the very next command, so the trace setting is
    // looked up per command.
    test::SetEnv("RIVO_SQL_TRACE", nullptr);
    cn->Execute(u"select 1");  // not traced any more

    // Binary mode keeps the file's bytes as written, so the comparison sees exactly the "\n" line
    // ends.
    std::ifstream in(trace, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text,
              "MSKYAK\tselect @@version\n"
              "MSKYAK\tBeginTrans\n"
              "MSKYAK\t Update mstori.dbo.mtmise  set  TaxRFlg = 0  Where miseid = 12 \n"
              "MSKYAK\tCommitTrans\n"
              "MSKYAK\tBeginTrans\n"
              "MSKYAK\tRollbackTrans\n"
              "MSKYAK\tselect * from Nowhere\n");
}

// MSKYAK.db files are placed at the drive root, in secret and in MSSQL/.hidden. Each would answer
// an open if a server name could lead outside a normal server folder.
TEST_F(EmbeddedEngine, OpenFailuresGiveProviderErrors) {
    // A stray database outside C:\MSSQL that no server name may reach.
    ExecSqliteFile(drive_.Path("MSKYAK.db"), "CREATE TABLE MKKYAK(KyakID INTEGER);");
    drive_.MakeDir("secret");
    ExecSqliteFile(drive_.Path("secret/MSKYAK.db"), "CREATE TABLE MKKYAK(KyakID INTEGER);");
    drive_.MakeDir("MSSQL/.hidden");
    ExecSqliteFile(drive_.Path("MSSQL/.hidden/MSKYAK.db"), "CREATE TABLE MKKYAK(KyakID INTEGER);");
    // A fixed seed makes the 4096 bytes the same on every run, and they do not form a readable
    // SQLite file, so BROKEN cannot be opened.
    std::string random(4096, '\0');
    std::mt19937 gen(7);
    for (char& c : random) c = static_cast<char>(gen());
    drive_.WriteBytes("MSSQL/POS01/BROKEN.db", random);

    // Every server name here that is missing, empty, a path step, hidden, a second server key,
    // quoted or absolute must fail with this message. A database name with a path step gets its
    // own message naming it.
    const std::u16string noServer = u"SQL Server が存在しないか、アクセスが拒否されました。";
    struct Case {
        std::u16string connectionString;
        int32_t number;
        // An empty description means only the error number is compared, as for the damaged
        // database, whose message is not fixed.
        std::u16string description;  // "" when only the number is checked
    } cases[] = {
        {CnStr(u"POS99", u"MSKYAK"), kErrProviderConnection, noServer},
        {CnStr(u"", u"MSKYAK"), kErrProviderConnection, noServer},
        {CnStr(u"..", u"MSKYAK"), kErrProviderConnection, noServer},
        {CnStr(u".", u"MSKYAK"), kErrProviderConnection, noServer},
        {CnStr(u"../secret", u"MSKYAK"), kErrProviderConnection, noServer},
        {CnStr(u"..\\secret", u"MSKYAK"), kErrProviderConnection, noServer},
        {CnStr(u"POS01/../..", u"MSKYAK"), kErrProviderConnection, noServer},
        {CnStr(u".hidden", u"MSKYAK"), kErrProviderConnection, noServer},
        {CnStr(u"POS99;server=..", u"MSKYAK"), kErrProviderConnection, noServer},
        {CnStr(u"'..\\secret'", u"MSKYAK"), kErrProviderConnection, noServer},
        {CnStr(u"C:\\secret", u"MSKYAK"), kErrProviderConnection, noServer},
        {CnStr(u"POS01", u"../MSKYAK"), kErrProviderConnection,
         u"ログインで要求されたデータベース \"../MSKYAK\" を開けません。"},
        {CnStr(u"POS01", u"BROKEN"), kErrProviderConnection, u""},
        {u"Provider=SQLOLEDB;server=POS01;uid=MYML-YZY-TBGRWS;pwd=wrong;database=MSKYAK",
         kErrProviderLogin, u"ユーザー 'MYML-YZY-TBGRWS' はログインできませんでした。"},
        {u"Provider=SQLOLEDB;server=POS01;uid=sa;pwd=RWD527;database=MSKYAK", kErrProviderLogin,
         u"ユーザー 'sa' はログインできませんでした。"},
        // A refused login is reported before what the database would have
        // told: missing, damaged, or the master database itself.
        {u"Provider=SQLOLEDB;server=POS01;uid=sa;pwd=x;database=NOSUCH", kErrProviderLogin,
         u"ユーザー 'sa' はログインできませんでした。"},
        {u"Provider=SQLOLEDB;server=POS01;uid=sa;pwd=x;database=BROKEN", kErrProviderLogin,
         u"ユーザー 'sa' はログインできませんでした。"},
        {u"Provider=SQLOLEDB;server=POS01;uid=sa;pwd=x;database=master", kErrProviderLogin,
         u"ユーザー 'sa' はログインできませんでした。"},
    };
    // After every failed open the connection stays closed.
    for (const Case& c : cases) {
        Connection cn;
        RuntimeError e = ErrorOf([&] { cn.Open(c.connectionString); });
        EXPECT_EQ(e.Number(), c.number) << ToUtf8(c.connectionString);
        if (!c.description.empty()) {
            EXPECT_EQ(e.Description(), c.description);
        }
        EXPECT_EQ(cn.State(), ado::adStateClosed);
    }

    // The master database opened as the connection's own checks the login
    // there.
    Connection onMaster;
    // The user name in a different case from the stored one, and master named in capitals, still
    // open.
    onMaster.Open(u"Provider=SQLOLEDB;server=POS01;uid=myml-yzy-tbgrws;pwd=RWD527;database=MASTER");
    EXPECT_EQ(onMaster.State(), ado::adStateOpen);

    // A broken database of the server does not stop the others; naming it fails cleanly.
    auto cn = Open();
    // Naming the damaged database in a statement fails with a connection error that names BROKEN,
    // while the connection itself stays usable.
    RuntimeError e = ErrorOf([&] { cn->Execute(u"select * from BROKEN.dbo.X"); });
    EXPECT_EQ(e.Number(), kErrProviderConnection);
    EXPECT_NE(e.Description().find(u"BROKEN"), std::u16string::npos);

    // A master database that cannot be read admits no one.
    drive_.WriteBytes("MSSQL/POS02/master.db", random);
    ExecSqliteFile(drive_.Path("MSSQL/POS02/MSKYAK.db"), "CREATE TABLE MKKYAK(KyakID INTEGER);");
    Connection damaged;
    e = ErrorOf([&] { damaged.Open(CnStr(u"POS02", u"MSKYAK")); });
    EXPECT_EQ(e.Number(), kErrProviderConnection);
    EXPECT_EQ(e.Description().rfind(noServer, 0), 0u);
    // So does one whose login table cannot be read, though the database
    // itself opens.
    drive_.MakeDir("MSSQL/POS03");
    // POS03's syslogins is a view over a table that does not exist, so the file opens but the
    // login query fails. The description starts with the no-server message and carries SQLite's
    // reason naming dropped_logins.
    ExecSqliteFile(drive_.Path("MSSQL/POS03/master.db"),
                   "CREATE VIEW syslogins AS SELECT name, password FROM dropped_logins;");
    ExecSqliteFile(drive_.Path("MSSQL/POS03/MSKYAK.db"), "CREATE TABLE MKKYAK(KyakID INTEGER);");
    Connection unreadable;
    e = ErrorOf([&] { unreadable.Open(CnStr(u"POS03", u"MSKYAK")); });
    EXPECT_EQ(e.Number(), kErrProviderConnection);
    EXPECT_EQ(e.Description().rfind(noServer, 0), 0u) << ToUtf8(e.Description());
    // The reason is SQLite's own, about the login table.
    EXPECT_NE(e.Description().find(u"dropped_logins"), std::u16string::npos)
        << ToUtf8(e.Description());

    // Without a login table every login is accepted; a server name's odd
    // characters map to "_" in its folder name.
    drive_.MakeDir("MSSQL/HOST_SQL_1");
    // The server host\sql:1 reaches folder HOST_SQL_1: backslash and colon become '_' and letter
    // case does not matter. That folder has no master.db, so an arbitrary user with an empty
    // password gets in.
    ExecSqliteFile(drive_.Path("MSSQL/HOST_SQL_1/MSKYAK.db"),
                   "CREATE TABLE MKKYAK(KyakID INTEGER);");
    Connection other;
    other.Open(u"Provider=SQLOLEDB;server=host\\sql:1;uid=anyone;pwd=;database=mskyak");
    EXPECT_EQ(other.State(), ado::adStateOpen);
}

// A database file SQLite cannot open (here: its host path is longer than
// SQLite accepts) is named in the description as the system names it, on
// drive C, never by the host's path or file: URI.
TEST_F(EmbeddedEngine, StatementFailuresRunNothing) {
    // Every case must raise with a non-empty description. Unknown tables, databases or unqualified
    // names outside MSKYAK give kErrProviderInvalidObject. Unknown columns, several statements,
    // DROP, broken quotes or comments, variables, temp tables, other schemas, too many name parts,
    // placeholders and SQLite-only syntax give kErrProviderStatement.
    auto cn = Open();
    struct Case {
        std::u16string sql;
        int32_t number;
    } cases[] = {
        {u"select * from Nowhere", kErrProviderInvalidObject},
        {u"select * from MSTORI.dbo.Nowhere", kErrProviderInvalidObject},
        {u"select * from NODB.dbo.MTMISE", kErrProviderInvalidObject},
        {u"select * from MTMISE", kErrProviderInvalidObject},  // in MSTORI, not in MSKYAK
        {u"select * from mstori.MTMISE", kErrProviderInvalidObject},
        {u"select Missing from MSKYAK.dbo.MKKYAK", kErrProviderStatement},
        {u"update MSKYAK.dbo.MKKYAK set Point = 1; drop table MKKYAK", kErrProviderStatement},
        {u"drop table MSKYAK.dbo.MKKYAK", kErrProviderStatement},
        {u"delete from MSKYAK.dbo.MKKYAK where KyakID = 'unterminated", kErrProviderStatement},
        {u"select @x", kErrProviderStatement},
        {u"select * from #temp", kErrProviderStatement},
        {u"select * from MSKYAK.other.MKKYAK", kErrProviderStatement},
        {u"select * from a.b.c.d.e", kErrProviderStatement},
        {u"select * from MSKYAK.dbo.MKKYAK /* unclosed", kErrProviderStatement},
        {u"select * from MSKYAK.dbo.MKKYAK where KyakID = ?", kErrProviderStatement},
        {u"select sqlite_version() from MSKYAK.dbo.MKKYAK where x = \"text\"",
         kErrProviderStatement},
        {u"select 1 from MSKYAK.dbo.MKKYAK union select * from pragma_table_info('x')",
         kErrProviderStatement},
    };
    for (const Case& c : cases) {
        RuntimeError e = ErrorOf([&] { cn->Execute(c.sql); });
        EXPECT_EQ(e.Number(), c.number) << ToUtf8(c.sql) << " -> " << e.what();
        EXPECT_FALSE(e.Description().empty());
    }
    // No row has Point = 1, so the UPDATE placed before the DROP in one statement did not run
    // either.
    EXPECT_EQ(QuerySqliteFile(Db("MSKYAK"), "select count(*) from MKKYAK where Point = 1"), "0");
    // The missing column's message quotes the column name as given.
    EXPECT_EQ(ErrorOf([&] { cn->Execute(u"select Missing from MSKYAK.dbo.MKKYAK"); }).Description(),
              u"列名 'Missing' が無効です。");
}

TEST_F(EmbeddedEngine, LiteralsAndQuotedNamesAreNeverRewritten) {
    auto cn = Open();
    // A qualified name, @@version and -- inside a string literal, an N'' literal, bracketed names,
    // a block comment holding a qualified name, a double-quoted column and a trailing line comment
    // must all pass through unchanged.
    auto rs = cn->Execute(
        u"select 'MSTORI.dbo.MTMISE @@version -- x' as t, N'ｶﾅ' as k, [KyakID] from "
        u"[MSKYAK].[dbo].[MKKYAK] /* MSTORI.dbo.X */ where \"KyakID\" = 5 -- end");
    EXPECT_EQ(rs->Fields(u"t"), Value::String(u"MSTORI.dbo.MTMISE @@version -- x"));
    EXPECT_EQ(rs->Fields(u"k"), Value::String(u"ｶﾅ"));
    EXPECT_EQ(rs->Fields(u"KyakID"), Value::Long(5));
    // MSTORI..MTMISE leaves the schema empty, and !< means "not less than". Both rows hold
    // '2019/09/01', so both count, giving 2; the trailing semicolon is accepted.
    rs = cn->Execute(u"select count(*) from MSTORI..MTMISE where SaisyuKosinDate !< '2019/09/01';");
    EXPECT_EQ(rs->Fields(0), Value::Long(2));
}

TEST_F(EmbeddedEngine, LockedAndReadOnlyDatabases) {
    auto cn = Open();
    // A one-unit command time-out, while another handle holds MSTORI exclusively, makes the read
    // fail with kErrProviderTimeout well within 10 seconds.
    cn->SetCommandTimeout(1);
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(Db("MSTORI").c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    auto start = std::chrono::steady_clock::now();
    RuntimeError e =
        ErrorOf([&] { cn->Execute(u" SELECT *  from MSTORI.dbo.MTMISE   where miseid = 12 "); });
    EXPECT_EQ(e.Number(), kErrProviderTimeout);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    // The locked database blocks an open on it only up to the connection time-out.
    Connection locked;
    // A new connection whose own database is the locked file gives up at its connection time-out
    // with kErrProviderTimeout.
    locked.SetConnectionTimeout(1);
    EXPECT_EQ(ErrorOf([&] { locked.Open(CnStr(u"POS01", u"MSTORI")); }).Number(),
              kErrProviderTimeout);
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    // Once the other handle rolls back and closes, the same connection reads MSTORI again, and
    // TaxRitu is still 8.
    EXPECT_EQ(cn->Execute(u"select TaxRitu from MSTORI.dbo.MTMISE where MiseID = 12")->Fields(0),
              Value::Integer(8));
    cn->Close();

    // Another database of the server locked while the connection opens: the
    // open does not wait for it, its own tables answer, and the locked one
    // is reached once it is free.
    ASSERT_EQ(sqlite3_open(Db("MSTORI").c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    auto opening = std::chrono::steady_clock::now();
    Connection waiting;
    waiting.SetConnectionTimeout(5);
    waiting.SetCommandTimeout(1);
    waiting.Open(CnStr(u"POS01", u"MSKYAK"));
    EXPECT_LT(std::chrono::steady_clock::now() - opening, std::chrono::seconds(4));
    // The own database answers its 3 rows, the locked one times out, and after release MSTORI
    // counts its 2 rows.
    EXPECT_EQ(waiting.Execute(u"select count(*) from MKKYAK")->Fields(0), Value::Long(3));
    EXPECT_EQ(ErrorOf([&] { waiting.Execute(u"select * from MSTORI.dbo.MTMISE"); }).Number(),
              kErrProviderTimeout);
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    EXPECT_EQ(waiting.Execute(u"select count(*) from MSTORI.dbo.MTMISE")->Fields(0),
              Value::Long(2));
    waiting.Close();

    // A file without write permission stands for a read-only file.
    chmod(Db("MSTORI").c_str(), 0444);
    cn = Open();
    e = ErrorOf([&] { cn->Execute(u"update MSTORI.dbo.MTMISE set TaxRitu = 10"); });
    EXPECT_EQ(e.Number(), kErrProviderStatement);
    cn->Close();
    chmod(Db("MSTORI").c_str(), 0644);
    EXPECT_EQ(QuerySqliteFile(Db("MSTORI"), "select TaxRitu from MTMISE where MiseID = 12"), "8");
}

// A connection attaches a database of its server when a statement first
// names it, up to SQLite's limit of attached databases: past it, the
// database named is refused with the limit as its reason, every time it is
// named, and those attached before answer on.
TEST_F(EmbeddedEngine, DatabasesAreAttachedAsNamedUpToTheLimit) {
    // Twelve databases MSZ10 to MSZ21, each holding N = i, so MSZ10 holds 0 and MSZ21 holds 11.
    for (int i = 0; i < 12; ++i) {
        const std::string name = "MSZ" + std::to_string(10 + i);
        ExecSqliteFile(Db(name), "CREATE TABLE MZ(N INTEGER); INSERT INTO MZ VALUES(" +
                                     std::to_string(i) + ");");
    }
    auto cn = Open();
    sqlite3* probe = nullptr;
    // sqlite3_limit with -1 only reads the attach limit of a fresh handle. The ASSERT makes sure
    // there are more MSZ databases than slots.
    ASSERT_EQ(sqlite3_open(":memory:", &probe), SQLITE_OK);
    const int limit = sqlite3_limit(probe, SQLITE_LIMIT_ATTACHED, -1);
    sqlite3_close(probe);
    ASSERT_LT(limit, 12);
    // master is attached while the connection opens (the login is checked
    // there); MSTORI is named first.
    EXPECT_EQ(cn->Execute(u"select TaxRitu from MSTORI.dbo.MTMISE where MiseID = 12")->Fields(0),
              Value::Integer(8));
    int named = 0;
    // master and MSTORI already fill two slots, so the loop attaches limit - 2 more. With SQLite's
    // default limit of 10, MSZ10 to MSZ17 are attached and beyond names MSZ18.
    for (; named + 2 < limit; ++named) {
        const std::u16string sql =
            u"select N from MSZ" + FromUtf8(std::to_string(10 + named)) + u".dbo.MZ";
        EXPECT_EQ(cn->Execute(sql)->Fields(0), Value::Long(named)) << ToUtf8(sql);
    }
    const std::u16string beyond =
        u"select N from MSZ" + FromUtf8(std::to_string(10 + named)) + u".dbo.MZ";
    // Naming the database past the limit twice gives the same connection error, with the limit
    // message, each time.
    for (int again = 0; again < 2; ++again) {
        RuntimeError e = ErrorOf([&] { cn->Execute(beyond); });
        EXPECT_EQ(e.Number(), kErrProviderConnection);
        EXPECT_NE(e.Description().find(u"一度に開けるデータベースの数を超えています"),
                  std::u16string::npos)
            << ToUtf8(e.Description());
    }
    // Databases attached before the refusal still answer: MSZ10 gives 0 and MSTORI counts 2.
    EXPECT_EQ(cn->Execute(u"select N from MSZ10.dbo.MZ")->Fields(0), Value::Long(0));
    EXPECT_EQ(cn->Execute(u"select count(*) from MSTORI.dbo.MTMISE")->Fields(0), Value::Long(2));
    cn->Close();
}

}  // namespace
}  // namespace rivo
