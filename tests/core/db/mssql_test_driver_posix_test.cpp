// The SQL Server test driver itself, through unixODBC's driver manager with
// plain ODBC calls: that it answers as Microsoft documents its "SQL Server"
// driver (column metadata, conversions, refusals, diagnostic sequences,
// NOCOUNT), and that its log records what a session did.
#include <gtest/gtest.h>
#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "support/db/mssql_script.h"
#include "support/db/mssql_server.h"
#include "support/db/mssql_store_script.h"
#include "support/db/odbc_setup.h"
#include "support/platform/env.h"
#include "util/text.h"

namespace rivo {
namespace {

using test::kMssqlDriverPrefix;
using test::kMssqlServerPrefix;
using test::MssqlColumn;
using test::MssqlEnd;
using test::MssqlLogEvents;
using test::MssqlScript;

constexpr SQLINTEGER kNocountStatus = 1231;

struct Diag {
    std::string state;
    SQLINTEGER native = 0;
    std::string message;
    bool operator==(const Diag&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Diag& d) {
    return out << d.state << "/" << d.native << " " << d.message;
}

std::vector<SQLWCHAR> Wide(const std::string& text) {
    const std::u16string u = FromUtf8(text);
    std::vector<SQLWCHAR> out(u.begin(), u.end());
    out.push_back(0);
    return out;
}

// The records of the last call, without the driver manager's "[unixODBC]".
std::vector<Diag> Diags(SQLSMALLINT type, SQLHANDLE handle) {
    std::vector<Diag> out;
    for (SQLSMALLINT i = 1;; ++i) {
        SQLWCHAR state[6] = {};
        SQLWCHAR message[1024] = {};
        SQLINTEGER native = 0;
        SQLSMALLINT length = 0;
        if (!SQL_SUCCEEDED(
                SQLGetDiagRecW(type, handle, i, state, &native, message, 1024, &length))) {
            break;
        }
        std::string text = ToUtf8(std::u16string(reinterpret_cast<const char16_t*>(message)));
        const std::string dm = "[unixODBC]";
        if (text.rfind(dm, 0) == 0) text = text.substr(dm.size());
        out.push_back(
            {ToUtf8(std::u16string(reinterpret_cast<const char16_t*>(state))), native, text});
    }
    return out;
}

std::string Server(const std::string& message) {
    return kMssqlServerPrefix + message;
}
std::string Driver(const std::string& message) {
    return kMssqlDriverPrefix + message;
}

// A store-like script in a temporary folder and one connection through the
// driver manager to the test driver.
class MssqlDriverTest : public testing::Test {
  protected:
    void SetUp() override {
        if (test::MssqlTestDriver().empty()) GTEST_SKIP() << "SQL Server test driver not built";
        script_ = test::MssqlStoreScript();
        scriptPath_ = folder_.Path("pos01.script");
        ASSERT_EQ(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env_), SQL_SUCCESS);
        SQLSetEnvAttr(env_, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
        ASSERT_EQ(SQLAllocHandle(SQL_HANDLE_DBC, env_, &dbc_), SQL_SUCCESS);
    }
    void TearDown() override {
        for (SQLHSTMT s : statements_) SQLFreeHandle(SQL_HANDLE_STMT, s);
        if (connected_) {
            SQLEndTran(SQL_HANDLE_DBC, dbc_, SQL_ROLLBACK);
            SQLDisconnect(dbc_);
        }
        if (dbc_ != SQL_NULL_HDBC) SQLFreeHandle(SQL_HANDLE_DBC, dbc_);
        if (env_ != SQL_NULL_HENV) SQLFreeHandle(SQL_HANDLE_ENV, env_);
    }

    SQLRETURN Connect(const std::string& server = "POS01",
                      const std::string& uid = "MYML-YZY-TBGRWS", const std::string& pwd = "RWD527",
                      const std::string& database = "MSKYAK") {
        script_.Write(scriptPath_);
        const std::string text = "DRIVER={" + ToUtf8(test::MssqlTestDriver()) +
                                 "};SERVER=" + server + ";UID=" + uid + ";PWD=" + pwd +
                                 ";DATABASE=" + database + ";TestScript={" + scriptPath_ + "};";
        std::vector<SQLWCHAR> wide = Wide(text);
        SQLRETURN rc = SQLDriverConnectW(dbc_, nullptr, wide.data(), SQL_NTS, nullptr, 0, nullptr,
                                         SQL_DRIVER_NOPROMPT);
        connected_ = SQL_SUCCEEDED(rc);
        return rc;
    }
    // Ends the session; the driver manager frees the statements with it.
    SQLRETURN Disconnect() {
        SQLRETURN rc = SQLDisconnect(dbc_);
        if (SQL_SUCCEEDED(rc)) {
            connected_ = false;
            statements_.clear();
        }
        return rc;
    }
    SQLHSTMT Statement() {
        SQLHSTMT s = SQL_NULL_HSTMT;
        EXPECT_EQ(SQLAllocHandle(SQL_HANDLE_STMT, dbc_, &s), SQL_SUCCESS);
        statements_.push_back(s);
        return s;
    }
    static SQLRETURN Exec(SQLHSTMT s, const std::string& text) {
        std::vector<SQLWCHAR> wide = Wide(text);
        return SQLExecDirectW(s, wide.data(), SQL_NTS);
    }
    static std::string Text(SQLHSTMT s, SQLUSMALLINT column) {
        SQLWCHAR buffer[512] = {};
        SQLLEN indicator = 0;
        SQLRETURN rc = SQLGetData(s, column, SQL_C_WCHAR, buffer, sizeof buffer, &indicator);
        EXPECT_EQ(rc, SQL_SUCCESS) << testing::PrintToString(Diags(SQL_HANDLE_STMT, s));
        if (indicator == SQL_NULL_DATA) return "NULL";
        return ToUtf8(std::u16string(reinterpret_cast<const char16_t*>(buffer)));
    }
    static SQLLEN Nocount(SQLHSTMT s) {
        SQLLEN status = -1;
        EXPECT_EQ(SQLGetStmtAttr(s, kNocountStatus, &status, sizeof status, nullptr), SQL_SUCCESS);
        return status;
    }

    test::TempOdbcFolder folder_;
    MssqlScript script_;
    std::string scriptPath_;
    SQLHENV env_ = SQL_NULL_HENV;
    SQLHDBC dbc_ = SQL_NULL_HDBC;
    std::vector<SQLHSTMT> statements_;
    bool connected_ = false;
};

TEST_F(MssqlDriverTest, ConnectingAnswersWithTheDriversDiagnosticSequences) {
    struct Case {
        const char* name;
        std::string server, uid, pwd, database;
        SQLRETURN rc;
        std::vector<Diag> diags;
    };
    const std::string netlib = Driver("[DBNETLIB]");
    const Diag loginFailed{"28000", 18456, Server("Login failed for user 'MYML-YZY-TBGRWS'.")};
    const std::vector<Case> cases = {
        // The driver sends ConnectionOpen first; unixODBC's driver manager
        // ranks the error before the informational record when it collects
        // a connect's records.
        {"unknown server",
         "POS02",
         "MYML-YZY-TBGRWS",
         "RWD527",
         "MSKYAK",
         SQL_ERROR,
         {{"08001", 17, netlib + "SQL Server does not exist or access denied."},
          {"01000", 53, netlib + "ConnectionOpen (Connect())."}}},
        {"wrong password",
         "POS01",
         "MYML-YZY-TBGRWS",
         "rwd527",
         "MSKYAK",
         SQL_ERROR,
         {loginFailed}},
        {"missing database",
         "POS01",
         "MYML-YZY-TBGRWS",
         "RWD527",
         "MSHONB",
         SQL_ERROR,
         {{"42000", 4060,
           Server("Cannot open database \"MSHONB\" requested by the login. The login failed.")},
          loginFailed}},
        {"accepted",
         "pos01",
         "myml-yzy-tbgrws",
         "RWD527",
         "mskyak",
         SQL_SUCCESS_WITH_INFO,
         {{"01000", 5701, Server("Changed database context to 'mskyak'.")},
          {"01000", 5703, Server("Changed language setting to us_english.")}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Connect(c.server, c.uid, c.pwd, c.database), c.rc);
        EXPECT_EQ(Diags(SQL_HANDLE_DBC, dbc_), c.diags);
        if (connected_) {
            ASSERT_EQ(Disconnect(), SQL_SUCCESS);
        }
    }
    EXPECT_EQ(MssqlLogEvents(scriptPath_),
              (std::vector<std::string>{"ERROR 08001 17", "ERROR 28000 18456", "ERROR 42000 4060",
                                        "ERROR 28000 18456", "CONNECT pos01 myml-yzy-tbgrws mskyak",
                                        "DISCONNECT"}));
}

TEST_F(MssqlDriverTest, ReportsTheServerAndItsGetDataExtensions) {
    ASSERT_TRUE(SQL_SUCCEEDED(Connect()));
    SQLWCHAR name[64] = {};
    SQLSMALLINT bytes = 0;
    ASSERT_EQ(SQLGetInfoW(dbc_, SQL_DBMS_NAME, name, sizeof name, &bytes), SQL_SUCCESS);
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(name)), u"Microsoft SQL Server");
    SQLUINTEGER extensions = 0;
    ASSERT_EQ(SQLGetInfoW(dbc_, SQL_GETDATA_EXTENSIONS, &extensions, sizeof extensions, nullptr),
              SQL_SUCCESS);
    EXPECT_EQ(extensions & SQL_GD_ANY_ORDER, 0u);
}

TEST_F(MssqlDriverTest, DescribesSqlServerTypesAsTheDriverDoes) {
    struct Case {
        const char* type;
        SQLSMALLINT sqlType;
        SQLULEN size;
        SQLSMALLINT digits;
        const char* typeName;
        SQLLEN precision;
        SQLLEN scale;
    };
    const std::vector<Case> cases = {
        {"money", SQL_DECIMAL, 19, 4, "money", 19, 4},
        {"smallmoney", SQL_DECIMAL, 10, 4, "smallmoney", 10, 4},
        {"numeric(25,0)", SQL_NUMERIC, 25, 0, "numeric", 25, 0},
        {"decimal(9,2)", SQL_DECIMAL, 9, 2, "decimal", 9, 2},
        {"uniqueidentifier", SQL_GUID, 36, 0, "uniqueidentifier", 0, 0},
        {"datetime", SQL_TYPE_TIMESTAMP, 23, 3, "datetime", 3, 0},
        {"smalldatetime", SQL_TYPE_TIMESTAMP, 16, 0, "smalldatetime", 0, 0},
        {"tinyint", SQL_TINYINT, 3, 0, "tinyint", 3, 0},
        {"smallint", SQL_SMALLINT, 5, 0, "smallint", 5, 0},
        {"bit", SQL_BIT, 1, 0, "bit", 0, 0},
        {"sysname", SQL_WVARCHAR, 128, 0, "sysname", 0, 0},
        {"char(10)", SQL_CHAR, 10, 0, "char", 0, 0},
        // SQL Server 2008's types reach this driver as nvarchar.
        {"date", SQL_WVARCHAR, 10, 0, "nvarchar", 0, 0},
        {"datetime2(7)", SQL_WVARCHAR, 27, 0, "nvarchar", 0, 0},
        {"datetimeoffset(7)", SQL_WVARCHAR, 34, 0, "nvarchar", 0, 0},
    };
    std::vector<MssqlColumn> columns;
    for (const Case& c : cases) columns.push_back({std::string("c_") + c.type, c.type, true});
    script_.Rows("select types", columns, {});
    ASSERT_TRUE(SQL_SUCCEEDED(Connect()));
    SQLHSTMT s = Statement();
    ASSERT_EQ(Exec(s, "select types"), SQL_SUCCESS);
    SQLSMALLINT count = 0;
    ASSERT_EQ(SQLNumResultCols(s, &count), SQL_SUCCESS);
    ASSERT_EQ(count, static_cast<SQLSMALLINT>(cases.size()));
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.type);
        const auto column = static_cast<SQLUSMALLINT>(i + 1);
        SQLWCHAR name[64] = {};
        SQLSMALLINT nameLength = 0, sqlType = 0, digits = -1, nullable = -1;
        SQLULEN size = 0;
        ASSERT_EQ(
            SQLDescribeColW(s, column, name, 64, &nameLength, &sqlType, &size, &digits, &nullable),
            SQL_SUCCESS);
        EXPECT_EQ(sqlType, c.sqlType);
        EXPECT_EQ(size, c.size);
        EXPECT_EQ(digits, c.digits);
        EXPECT_EQ(nullable, SQL_NULLABLE);
        SQLWCHAR typeName[64] = {};
        SQLSMALLINT typeBytes = 0;
        ASSERT_EQ(SQLColAttributeW(s, column, SQL_DESC_TYPE_NAME, typeName, sizeof typeName,
                                   &typeBytes, nullptr),
                  SQL_SUCCESS);
        EXPECT_EQ(ToUtf8(std::u16string(reinterpret_cast<const char16_t*>(typeName))), c.typeName);
        SQLLEN precision = -1, scale = -1, concise = -1;
        SQLColAttributeW(s, column, SQL_DESC_PRECISION, nullptr, 0, nullptr, &precision);
        SQLColAttributeW(s, column, SQL_DESC_SCALE, nullptr, 0, nullptr, &scale);
        SQLColAttributeW(s, column, SQL_DESC_CONCISE_TYPE, nullptr, 0, nullptr, &concise);
        EXPECT_EQ(precision, c.precision);
        EXPECT_EQ(scale, c.scale);
        EXPECT_EQ(concise, c.sqlType);
    }
}

TEST_F(MssqlDriverTest, ConvertsValuesAsTheDriverDoes) {
    struct Case {
        const char* type;
        const char* value;
        SQLSMALLINT cType;
        SQLRETURN rc;
        const char* state;     // "" for none
        std::string expected;  // the value read, as text
    };
    const std::vector<Case> cases = {
        {"money", "0.5", SQL_C_WCHAR, SQL_SUCCESS, "", ".5000"},
        {"money", "-3000", SQL_C_CHAR, SQL_SUCCESS, "", "-3000.0000"},
        {"numeric(3,1)", "8", SQL_C_WCHAR, SQL_SUCCESS, "", "8.0"},
        {"numeric(25,0)", "48000000041600037", SQL_C_SBIGINT, SQL_SUCCESS, "", "48000000041600037"},
        {"numeric(25,0)", "48000000041600037", SQL_C_SLONG, SQL_ERROR, "22003", ""},
        {"int", "40000", SQL_C_SSHORT, SQL_ERROR, "22003", ""},
        {"money", "12.5", SQL_C_SLONG, SQL_SUCCESS_WITH_INFO, "01S07", "12"},
        {"varchar(10)", "12", SQL_C_SLONG, SQL_SUCCESS, "", "12"},
        {"varchar(10)", "abc", SQL_C_SLONG, SQL_ERROR, "22018", ""},
        {"datetime", "2019-10-01", SQL_C_SLONG, SQL_ERROR, "07006", ""},
        {"uniqueidentifier", "6e2f1c0a-3b7d-4c2e-9a51-0d8e4f6b7a21", SQL_C_SLONG, SQL_ERROR,
         "07006", ""},
        {"bit", "1", SQL_C_BIT, SQL_SUCCESS, "", "1"},
        {"tinyint", "200", SQL_C_STINYINT, SQL_ERROR, "22003", ""},
        {"float", "2.5", SQL_C_DOUBLE, SQL_SUCCESS, "", "2.5"},
        {"float", "2.5e0", SQL_C_SLONG, SQL_SUCCESS_WITH_INFO, "01S07", "2"},
        {"float", "9.3e18", SQL_C_SLONG, SQL_ERROR, "22003", ""},
        {"float", "1e19", SQL_C_SBIGINT, SQL_ERROR, "22003", ""},
        {"datetime", "2019/10/01 12:34:56.7", SQL_C_WCHAR, SQL_SUCCESS, "",
         "2019-10-01 12:34:56.700"},
        {"datetime", "2019-10-01 12:34:56.700", SQL_C_TYPE_TIMESTAMP, SQL_SUCCESS, "",
         "2019-10-01 12:34:56 700000000"},
        {"datetime", "2019-10-01 12:34:56", SQL_C_TYPE_DATE, SQL_SUCCESS_WITH_INFO, "01S07",
         "2019-10-01"},
        {"uniqueidentifier", "6e2f1c0a-3b7d-4c2e-9a51-0d8e4f6b7a21", SQL_C_WCHAR, SQL_SUCCESS, "",
         "6E2F1C0A-3B7D-4C2E-9A51-0D8E4F6B7A21"},
        {"uniqueidentifier", "6e2f1c0a-3b7d-4c2e-9a51-0d8e4f6b7a21", SQL_C_GUID, SQL_SUCCESS, "",
         "6e2f1c0a 3b7d 4c2e 9a 21"},
        {"numeric(25,0)", "-300", SQL_C_NUMERIC, SQL_SUCCESS, "", "25 0 - 44 1"},
        {"char(10)", "2019/09/30", SQL_C_CHAR, SQL_SUCCESS, "", "2019/09/30"},
        {"char(4)", "ab", SQL_C_CHAR, SQL_SUCCESS, "", "ab  "},
    };
    std::vector<MssqlColumn> columns;
    test::MssqlRow row;
    for (size_t i = 0; i < cases.size(); ++i) {
        columns.push_back({"c" + std::to_string(i), cases[i].type, true});
        row.push_back(std::string(cases[i].value));
    }
    script_.Rows("select values", columns, {row});
    ASSERT_TRUE(SQL_SUCCEEDED(Connect()));
    SQLHSTMT s = Statement();
    ASSERT_EQ(Exec(s, "select values"), SQL_SUCCESS);
    ASSERT_EQ(SQLFetch(s), SQL_SUCCESS);
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(std::string(c.type) + " " + c.value + " as C type " + std::to_string(c.cType));
        alignas(16) unsigned char buffer[256] = {};
        SQLLEN indicator = 0;
        SQLRETURN rc = SQLGetData(s, static_cast<SQLUSMALLINT>(i + 1), c.cType, buffer,
                                  sizeof buffer, &indicator);
        EXPECT_EQ(rc, c.rc);
        std::vector<Diag> diags = Diags(SQL_HANDLE_STMT, s);
        EXPECT_EQ(diags.empty() ? "" : diags[0].state, c.state);
        if (rc == SQL_ERROR) continue;
        std::string got;
        switch (c.cType) {
            case SQL_C_WCHAR:
                got = ToUtf8(std::u16string(reinterpret_cast<const char16_t*>(buffer)));
                break;
            case SQL_C_CHAR:
                got = reinterpret_cast<const char*>(buffer);
                break;
            case SQL_C_SBIGINT:
                got = std::to_string(*reinterpret_cast<SQLBIGINT*>(buffer));
                break;
            case SQL_C_SLONG:
                got = std::to_string(*reinterpret_cast<SQLINTEGER*>(buffer));
                break;
            case SQL_C_BIT:
                got = std::to_string(buffer[0]);
                break;
            case SQL_C_DOUBLE:
                got = std::to_string(*reinterpret_cast<double*>(buffer)).substr(0, 3);
                break;
            case SQL_C_TYPE_TIMESTAMP: {
                SQL_TIMESTAMP_STRUCT ts;
                std::memcpy(&ts, buffer, sizeof ts);
                char text[64];
                std::snprintf(text, sizeof text, "%04d-%02u-%02u %02u:%02u:%02u %u", ts.year,
                              ts.month, ts.day, ts.hour, ts.minute, ts.second, ts.fraction);
                got = text;
                break;
            }
            case SQL_C_TYPE_DATE: {
                SQL_DATE_STRUCT d;
                std::memcpy(&d, buffer, sizeof d);
                char text[32];
                std::snprintf(text, sizeof text, "%04d-%02u-%02u", d.year, d.month, d.day);
                got = text;
                break;
            }
            case SQL_C_GUID: {
                SQLGUID g;
                std::memcpy(&g, buffer, sizeof g);
                char text[64];
                std::snprintf(text, sizeof text, "%08x %04x %04x %02x %02x", g.Data1, g.Data2,
                              g.Data3, g.Data4[0], g.Data4[7]);
                got = text;
                break;
            }
            case SQL_C_NUMERIC: {
                SQL_NUMERIC_STRUCT n;
                std::memcpy(&n, buffer, sizeof n);
                got = std::to_string(n.precision) + " " + std::to_string(n.scale) + " " +
                      (n.sign ? "+" : "-") + " " + std::to_string(n.val[0]) + " " +
                      std::to_string(n.val[1]);
                break;
            }
            default:
                break;
        }
        EXPECT_EQ(got, c.expected);
    }
}

TEST_F(MssqlDriverTest, HandsLongTextOutInPiecesThenNoData) {
    // 4800 UTF-16 units with kana and a character outside the BMP, read in
    // pieces of at most 999 units.
    std::string value;
    for (int i = 0; i < 600; ++i) value += "カット𠮷abc";
    ASSERT_EQ(FromUtf8(value).size(), 4800u);
    struct Case {
        test::MssqlPieces pieces;
        std::vector<SQLLEN> indicators;  // as reported, one per piece
        std::vector<size_t> units;       // of each piece
    } cases[] = {
        // As documented: each piece fills the buffer less the terminator,
        // the fourth one ending inside a surrogate pair; the length is what
        // was left before the call.
        {test::MssqlPieces::kDocumented, {9600, 7602, 5604, 3606, 1608}, {999, 999, 999, 999, 804}},
        // A piece that would end inside a pair stops a unit short.
        {test::MssqlPieces::kWholeCharacters,
         {9600, 7602, 5604, 3606, 1610},
         {999, 999, 999, 998, 805}},
        {test::MssqlPieces::kNoTotal,
         {SQL_NO_TOTAL, SQL_NO_TOTAL, SQL_NO_TOTAL, SQL_NO_TOTAL, SQL_NO_TOTAL},
         {999, 999, 999, 999, 804}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.pieces));
        script_.Pieces(c.pieces).Rows("select long", {{"KyakMemo", "nvarchar(max)", true}},
                                      {{value}});
        ASSERT_TRUE(SQL_SUCCEEDED(Connect()));
        SQLHSTMT s = Statement();
        ASSERT_EQ(Exec(s, "select long"), SQL_SUCCESS);
        ASSERT_EQ(SQLFetch(s), SQL_SUCCESS);
        std::u16string read;
        std::vector<SQLLEN> indicators;
        std::vector<size_t> units;
        for (int piece = 0; piece < 10; ++piece) {
            SQLWCHAR buffer[1000];
            std::fill(std::begin(buffer), std::end(buffer), SQLWCHAR{0x2A});
            SQLLEN indicator = 0;
            SQLRETURN rc = SQLGetData(s, 1, SQL_C_WCHAR, buffer, sizeof buffer, &indicator);
            if (rc == SQL_NO_DATA) break;
            indicators.push_back(indicator);
            // The terminator follows the piece.
            const SQLWCHAR* end = std::find(std::begin(buffer), std::end(buffer), SQLWCHAR{0});
            ASSERT_NE(end, std::end(buffer));
            units.push_back(static_cast<size_t>(end - buffer));
            read.append(reinterpret_cast<const char16_t*>(buffer), units.back());
            if (rc == SQL_SUCCESS) continue;
            ASSERT_EQ(rc, SQL_SUCCESS_WITH_INFO);
            EXPECT_EQ(Diags(SQL_HANDLE_STMT, s),
                      (std::vector<Diag>{{"01004", 0, Driver("String data, right truncation")}}));
        }
        EXPECT_TRUE(read == FromUtf8(value));
        EXPECT_EQ(indicators, c.indicators);
        EXPECT_EQ(units, c.units);
        ASSERT_EQ(Disconnect(), SQL_SUCCESS);
    }
}

TEST_F(MssqlDriverTest, ReadsColumnsOnlyInAscendingOrder) {
    script_.Rows("select three",
                 {{"a", "int", true}, {"b", "nvarchar(10)", true}, {"c", "int", true}},
                 {{"1", "x", "3"}, {"4", std::nullopt, "6"}});
    ASSERT_TRUE(SQL_SUCCEEDED(Connect()));
    SQLHSTMT s = Statement();
    ASSERT_EQ(Exec(s, "select three"), SQL_SUCCESS);
    ASSERT_EQ(SQLFetch(s), SQL_SUCCESS);
    SQLINTEGER v = 0;
    SQLLEN indicator = 0;
    struct Step {
        SQLUSMALLINT column;
        SQLRETURN rc;
        const char* state;
    };
    const std::vector<Step> firstRow = {
        {2, SQL_SUCCESS, ""},    {2, SQL_NO_DATA, ""},     // the column was read to its end
        {1, SQL_ERROR, "07009"},                           // before the last column read
        {3, SQL_SUCCESS, ""},    {4, SQL_ERROR, "07009"},  // no such column
    };
    for (const Step& step : firstRow) {
        SCOPED_TRACE(step.column);
        SQLWCHAR text[16] = {};
        SQLRETURN rc = step.column == 2
                           ? SQLGetData(s, 2, SQL_C_WCHAR, text, sizeof text, &indicator)
                           : SQLGetData(s, step.column, SQL_C_SLONG, &v, sizeof v, &indicator);
        EXPECT_EQ(rc, step.rc);
        std::vector<Diag> diags = Diags(SQL_HANDLE_STMT, s);
        EXPECT_EQ(diags.empty() ? "" : diags[0].state, step.state);
        if (std::string(step.state) == "07009") {
            EXPECT_EQ(diags[0].message, Driver("Invalid Descriptor Index"));
        }
    }
    // The next row starts over; a NULL needs an indicator.
    ASSERT_EQ(SQLFetch(s), SQL_SUCCESS);
    EXPECT_EQ(SQLGetData(s, 1, SQL_C_SLONG, &v, sizeof v, &indicator), SQL_SUCCESS);
    EXPECT_EQ(v, 4);
    SQLWCHAR text[16] = {};
    EXPECT_EQ(SQLGetData(s, 2, SQL_C_WCHAR, text, sizeof text, nullptr), SQL_ERROR);
    EXPECT_EQ(Diags(SQL_HANDLE_STMT, s)[0].state, "22002");
    EXPECT_EQ(SQLFetch(s), SQL_NO_DATA);
}

TEST_F(MssqlDriverTest, RefusesAStatementWhileAnotherHasPendingResults) {
    script_.Rows("select two", {{"MiseID", "smallint", false}}, {{"12"}, {"13"}});
    script_.Counts("update with trigger", {1, 3});
    const Diag busy{"HY000", 0, Driver("Connection is busy with results for another hstmt")};
    struct Case {
        const char* name;
        const char* first;
        int (*release)(SQLHSTMT);  // ends the pending results
    };
    const std::vector<Case> cases = {
        {"rows fetched to the end", "select two",
         [](SQLHSTMT s) {
             return SQLFetch(s) == SQL_SUCCESS && SQLFetch(s) == SQL_SUCCESS &&
                            SQLFetch(s) == SQL_NO_DATA
                        ? 1
                        : 0;
         }},
        {"cursor closed", "select two",
         [](SQLHSTMT s) { return SQLCloseCursor(s) == SQL_SUCCESS ? 1 : 0; }},
        {"statement closed", "select two",
         [](SQLHSTMT s) { return SQLFreeStmt(s, SQL_CLOSE) == SQL_SUCCESS ? 1 : 0; }},
        {"trigger's count read", "update with trigger",
         [](SQLHSTMT s) {
             SQLLEN n = 0;
             return SQLMoreResults(s) == SQL_SUCCESS && SQLRowCount(s, &n) == SQL_SUCCESS &&
                            n == 3 && SQLMoreResults(s) == SQL_NO_DATA
                        ? 1
                        : 0;
         }},
    };
    ASSERT_TRUE(SQL_SUCCEEDED(Connect()));
    SQLSetConnectAttr(dbc_, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_OFF),
                      0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SQLHSTMT first = Statement();
        SQLHSTMT second = Statement();
        ASSERT_EQ(Exec(first, c.first), SQL_SUCCESS);
        EXPECT_EQ(Exec(second, "select two"), SQL_ERROR);
        EXPECT_EQ(Diags(SQL_HANDLE_STMT, second), std::vector<Diag>{busy});
        EXPECT_EQ(SQLEndTran(SQL_HANDLE_DBC, dbc_, SQL_COMMIT), SQL_ERROR);
        EXPECT_EQ(Diags(SQL_HANDLE_DBC, dbc_), std::vector<Diag>{busy});
        ASSERT_EQ(c.release(first), 1);
        EXPECT_EQ(Exec(second, "select two"), SQL_SUCCESS);
        EXPECT_EQ(SQLFreeStmt(second, SQL_CLOSE), SQL_SUCCESS);
        EXPECT_EQ(SQLEndTran(SQL_HANDLE_DBC, dbc_, SQL_COMMIT), SQL_SUCCESS);
    }
}

TEST_F(MssqlDriverTest, CountsUpdatesAsTheServerReportsThem) {
    script_.Counts("update none", {0});
    script_.Counts("update one", {1});
    script_.Counts("update with trigger", {1, 0});
    ASSERT_TRUE(SQL_SUCCEEDED(Connect()));
    SQLHSTMT s = Statement();
    SQLLEN n = -7;
    // An UPDATE that changed no row answers SQL_NO_DATA.
    EXPECT_EQ(Exec(s, "update none"), SQL_NO_DATA);
    EXPECT_EQ(SQLRowCount(s, &n), SQL_SUCCESS);
    EXPECT_EQ(n, 0);
    EXPECT_EQ(Exec(s, "update one"), SQL_SUCCESS);
    EXPECT_EQ(SQLRowCount(s, &n), SQL_SUCCESS);
    EXPECT_EQ(n, 1);
    // Several counts: a later count of 0 is still a result.
    EXPECT_EQ(Exec(s, "update with trigger"), SQL_SUCCESS);
    EXPECT_EQ(SQLRowCount(s, &n), SQL_SUCCESS);
    EXPECT_EQ(n, 1);
    EXPECT_EQ(SQLMoreResults(s), SQL_SUCCESS);
    EXPECT_EQ(SQLRowCount(s, &n), SQL_SUCCESS);
    EXPECT_EQ(n, 0);
    EXPECT_EQ(SQLMoreResults(s), SQL_NO_DATA);
}

TEST_F(MssqlDriverTest, AnswersEveryResultOfABatchAndAnErrorAfterThem) {
    // The first statement (a trigger's) changed no row: SQL_NO_DATA, and
    // the update's own count still follows.
    script_.Counts("update after trigger", {0, 1});
    script_.CountsThenErrors("update raising", {0, 1},
                             {{"42000", 50000, Server("締め処理中は変更できません。")}});
    script_.RowsThenFetchErrors("select divided", {{"Ritu", "money", true}}, {{"1.5000"}},
                                {{"22012", 8134, Server("Divide by zero error encountered.")}});
    ASSERT_TRUE(SQL_SUCCEEDED(Connect()));
    SQLHSTMT s = Statement();
    SQLLEN n = -7;
    EXPECT_EQ(Exec(s, "update after trigger"), SQL_NO_DATA);
    EXPECT_EQ(SQLRowCount(s, &n), SQL_SUCCESS);
    EXPECT_EQ(n, 0);
    EXPECT_EQ(SQLMoreResults(s), SQL_SUCCESS);
    EXPECT_EQ(SQLRowCount(s, &n), SQL_SUCCESS);
    EXPECT_EQ(n, 1);
    EXPECT_EQ(SQLMoreResults(s), SQL_NO_DATA);

    EXPECT_EQ(Exec(s, "update raising"), SQL_NO_DATA);
    // The error is still to come: the connection is busy until it is read.
    SQLHSTMT other = Statement();
    EXPECT_EQ(Exec(other, "update after trigger"), SQL_ERROR);
    EXPECT_EQ(SQLMoreResults(s), SQL_SUCCESS);
    EXPECT_EQ(SQLMoreResults(s), SQL_ERROR);
    EXPECT_EQ(Diags(SQL_HANDLE_STMT, s),
              (std::vector<Diag>{{"42000", 50000, Server("締め処理中は変更できません。")}}));
    EXPECT_EQ(SQLMoreResults(s), SQL_NO_DATA);

    EXPECT_EQ(Exec(s, "select divided"), SQL_SUCCESS);
    EXPECT_EQ(SQLFetch(s), SQL_SUCCESS);
    EXPECT_EQ(SQLFetch(s), SQL_ERROR);
    EXPECT_EQ(Diags(SQL_HANDLE_STMT, s),
              (std::vector<Diag>{{"22012", 8134, Server("Divide by zero error encountered.")}}));
    EXPECT_EQ(Exec(other, "update after trigger"), SQL_NO_DATA);
    EXPECT_EQ(SQLMoreResults(other), SQL_SUCCESS);
    EXPECT_EQ(SQLMoreResults(other), SQL_NO_DATA);

    // A transaction cannot begin while results are pending either.
    EXPECT_EQ(SQLFreeStmt(s, SQL_CLOSE), SQL_SUCCESS);
    EXPECT_EQ(Exec(s, "select divided"), SQL_SUCCESS)
        << testing::PrintToString(Diags(SQL_HANDLE_STMT, s));
    EXPECT_EQ(SQLSetConnectAttr(dbc_, SQL_ATTR_AUTOCOMMIT,
                                reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_OFF), 0),
              SQL_ERROR);
    EXPECT_EQ(Diags(SQL_HANDLE_DBC, dbc_),
              (std::vector<Diag>{
                  {"HY000", 0, Driver("Connection is busy with results for another hstmt")}}));
    EXPECT_EQ(SQLFreeStmt(s, SQL_CLOSE), SQL_SUCCESS);
    EXPECT_EQ(SQLSetConnectAttr(dbc_, SQL_ATTR_AUTOCOMMIT,
                                reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_OFF), 0),
              SQL_SUCCESS);
}

TEST_F(MssqlDriverTest, NocountHidesCountsAndTheAttributeReportsIt) {
    script_.Nocount(true).Counts("update none", {0}).Counts("update two", {2});
    ASSERT_TRUE(SQL_SUCCEEDED(Connect()));
    SQLHSTMT s = Statement();
    struct Step {
        const char* text;
        SQLRETURN rc;
        SQLLEN count;
        SQLLEN nocount;
    };
    const std::vector<Step> steps = {
        // NOCOUNT on: no count comes, SQLRowCount answers 0 and nothing
        // says "no row changed".
        {"update two", SQL_SUCCESS, 0, 1},       {"update none", SQL_SUCCESS, 0, 1},
        {"SET NOCOUNT OFF", SQL_SUCCESS, -1, 0}, {"update two", SQL_SUCCESS, 2, 0},
        {"update none", SQL_NO_DATA, 0, 0},      {"set  nocount on", SQL_SUCCESS, -1, 1},
    };
    EXPECT_EQ(Nocount(s), 1);
    for (const Step& step : steps) {
        SCOPED_TRACE(step.text);
        EXPECT_EQ(Exec(s, step.text), step.rc);
        SQLLEN n = -7;
        EXPECT_EQ(SQLRowCount(s, &n), SQL_SUCCESS);
        EXPECT_EQ(n, step.count);
        EXPECT_EQ(Nocount(s), step.nocount);
    }
}

TEST_F(MssqlDriverTest, StatementFailuresCarryTheDriversRecords) {
    script_.Deadlock("update deadlocked");
    script_.LinkFailure("update lost");
    ASSERT_TRUE(SQL_SUCCEEDED(Connect()));
    SQLSetConnectAttr(dbc_, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_OFF),
                      0);
    SQLHSTMT s = Statement();
    const std::string netlib = Driver("[DBNETLIB]");
    struct Step {
        std::string text;
        std::vector<Diag> diags;
    };
    const std::vector<Step> steps = {
        {test::kStoreHeadquartersQuery,
         {{"42S02", 208, Server("Invalid object name 'MSHONB.dbo.MHSCTB'.")}}},
        {"select 1", {{"HY000", 0, Driver("test driver: statement not scripted: select 1")}}},
        {"update deadlocked",
         {{"40001", 1205,
           Server("Transaction (Process ID 57) was deadlocked on lock resources with another "
                  "process and has been chosen as the deadlock victim. Rerun the transaction.")}}},
        {"update lost",
         {{"01000", 10054, netlib + "ConnectionWrite (send())."},
          {"08S01", 11, netlib + "General network error. Check your network documentation."}}},
        // The connection stays dead.
        {test::kStoreLocalIdQuery, {{"08S01", 0, Driver("Communication link failure")}}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.text);
        EXPECT_EQ(Exec(s, step.text), SQL_ERROR);
        EXPECT_EQ(Diags(SQL_HANDLE_STMT, s), step.diags);
    }
    EXPECT_EQ(SQLEndTran(SQL_HANDLE_DBC, dbc_, SQL_ROLLBACK), SQL_ERROR);
    EXPECT_EQ(Diags(SQL_HANDLE_DBC, dbc_)[0].state, "08S01");
    SQLHSTMT another = SQL_NULL_HSTMT;
    EXPECT_EQ(SQLAllocHandle(SQL_HANDLE_STMT, dbc_, &another), SQL_ERROR);
    EXPECT_EQ(Diags(SQL_HANDLE_DBC, dbc_)[0].state, "08S01");
    EXPECT_EQ(Disconnect(), SQL_SUCCESS);
    std::vector<std::string> events = MssqlLogEvents(scriptPath_);
    ASSERT_GE(events.size(), 3u);
    events.erase(events.begin(), events.begin() + 2);  // CONNECT, AUTOCOMMIT OFF
    EXPECT_EQ(events,
              (std::vector<std::string>{
                  std::string("EXEC ") + test::kStoreHeadquartersQuery, "ERROR 42S02 208",
                  "EXEC select 1", "ERROR HY000 0", "EXEC update deadlocked", "SERVER ROLLBACK",
                  "ERROR 40001 1205", "EXEC update lost", "ERROR 08S01 11", "ERROR 08S01 0",
                  "ERROR 08S01 0", "ERROR 08S01 0", "DISCONNECT"}));
}

TEST_F(MssqlDriverTest, LogsTransactionsAndScriptedEndTranFailures) {
    struct Case {
        const char* name;
        void (*arrange)(MssqlScript&);
        SQLRETURN commit;
        std::vector<std::string> tail;  // the log after the update
    };
    const std::string update = test::StoreMasterUpdate2(true, true);
    const std::vector<Case> cases = {
        {"committed",
         [](MssqlScript&) {},
         SQL_SUCCESS,
         {"ENDTRAN COMMIT OK", "AUTOCOMMIT ON", "DISCONNECT"}},
        {"commit refused",
         [](MssqlScript& s) {
             s.FailEndTran(MssqlEnd::kCommit, "40001", 1205, "Transaction was deadlocked.");
         },
         SQL_ERROR,
         {"ENDTRAN COMMIT FAILED", "ERROR 40001 1205", "ENDTRAN ROLLBACK OK", "AUTOCOMMIT ON",
          "DISCONNECT"}},
        {"link lost at commit",
         [](MssqlScript& s) { s.LinkFailureAtEndTran(MssqlEnd::kCommit); },
         SQL_ERROR,
         {"ENDTRAN COMMIT FAILED", "ERROR 08S01 11", "ERROR 08S01 0", "ERROR 08S01 0",
          "DISCONNECT"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::remove((scriptPath_ + ".log").c_str());
        script_ = test::MssqlStoreScript();
        c.arrange(script_);
        ASSERT_TRUE(SQL_SUCCEEDED(Connect()));
        SQLHSTMT s = Statement();
        ASSERT_EQ(SQLSetConnectAttr(dbc_, SQL_ATTR_AUTOCOMMIT,
                                    reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_OFF), 0),
                  SQL_SUCCESS);
        ASSERT_EQ(Exec(s, update), SQL_SUCCESS);
        EXPECT_EQ(SQLEndTran(SQL_HANDLE_DBC, dbc_, SQL_COMMIT), c.commit);
        if (c.commit != SQL_SUCCESS) SQLEndTran(SQL_HANDLE_DBC, dbc_, SQL_ROLLBACK);
        SQLSetConnectAttr(dbc_, SQL_ATTR_AUTOCOMMIT,
                          reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_ON), 0);
        EXPECT_EQ(Disconnect(), SQL_SUCCESS);
        std::vector<std::string> expected = {"CONNECT POS01 MYML-YZY-TBGRWS MSKYAK",
                                             "AUTOCOMMIT OFF", "EXEC " + update};
        expected.insert(expected.end(), c.tail.begin(), c.tail.end());
        EXPECT_EQ(MssqlLogEvents(scriptPath_), expected);
    }
}

TEST_F(MssqlDriverTest, RefusesToDisconnectInTheMiddleOfATransaction) {
    ASSERT_TRUE(SQL_SUCCEEDED(Connect()));
    SQLHSTMT s = Statement();
    SQLSetConnectAttr(dbc_, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_OFF),
                      0);
    ASSERT_EQ(Exec(s, test::StoreMasterUpdate2(false, false)), SQL_SUCCESS);
    EXPECT_EQ(Disconnect(), SQL_ERROR);
    EXPECT_EQ(Diags(SQL_HANDLE_DBC, dbc_),
              (std::vector<Diag>{{"25000", 0, Driver("Invalid transaction state")}}));
}

// Every answer of the canned store script reads back whole, with the
// column types of a real store.
TEST_F(MssqlDriverTest, StoreScriptAnswersEveryStatementOfTheTool) {
    ASSERT_TRUE(SQL_SUCCEEDED(Connect()));
    SQLHSTMT s = Statement();
    struct Query {
        const char* text;
        SQLSMALLINT columns;
        size_t rows;
        std::vector<std::string> firstRow;  // the first columns of the first row
    };
    const std::vector<Query> queries = {
        {test::kStoreLocalIdQuery, 1, 1, {"12"}},
        {test::kStoreMasterQuery,
         12,
         1,
         {"12", "ヘアサロン リヴォ 本店", "2019-10-01 00:00:00.000", "0", "8", "8", "NULL", "0",
          "0", "3000.0000", "2019/09/30", "0"}},
        {test::kStoreVersionQuery, 1, 1, {}},
        {test::kStoreFilesQuery,
         30,
         2,
         {"1", "6E2F1C0A-3B7D-4C2E-9A51-0D8E4F6B7A21", "0", "ROWS", "1", "MSKYAK",
          "C:\\TRVAH\\DATA\\MSKYAK.mdf"}},
    };
    for (const Query& q : queries) {
        SCOPED_TRACE(q.text);
        ASSERT_EQ(Exec(s, q.text), SQL_SUCCESS)
            << testing::PrintToString(Diags(SQL_HANDLE_STMT, s));
        SQLSMALLINT columns = 0;
        SQLNumResultCols(s, &columns);
        EXPECT_EQ(columns, q.columns);
        size_t rows = 0;
        while (SQLFetch(s) == SQL_SUCCESS) {
            if (rows++ != 0) continue;
            for (size_t i = 0; i < q.firstRow.size(); ++i) {
                EXPECT_EQ(Text(s, static_cast<SQLUSMALLINT>(i + 1)), q.firstRow[i]);
            }
        }
        EXPECT_EQ(rows, q.rows);
    }
    ASSERT_EQ(Exec(s, test::kStoreVersionQuery), SQL_SUCCESS);
    ASSERT_EQ(SQLFetch(s), SQL_SUCCESS);
    EXPECT_EQ(Text(s, 1), test::kStoreVersionText);
    SQLFreeStmt(s, SQL_CLOSE);
    for (bool reduced : {false, true}) {
        for (bool standard10 : {false, true}) {
            EXPECT_EQ(Exec(s, test::StoreMasterUpdate1(reduced, standard10)), SQL_NO_DATA);
            EXPECT_EQ(Exec(s, test::StoreMasterUpdate2(reduced, standard10)), SQL_SUCCESS);
        }
    }
}

// The scoped server points rivo's connections at the driver and its script
// (the environment the provider reads), and puts the environment back.
TEST(ScopedMssqlServer, NamesTheDriverAndTheScriptForTheScope) {
    if (test::MssqlTestDriver().empty()) GTEST_SKIP() << "SQL Server test driver not built";
    const auto before = test::GetEnv("RIVO_ODBC_DRIVER");
    {
        test::ScopedMssqlServer server(test::MssqlStoreScript());
        ASSERT_TRUE(server.Available());
        EXPECT_EQ(test::GetEnv("RIVO_ODBC_DRIVER"), std::optional<std::string>("SQL Server"));
        EXPECT_EQ(test::GetEnv("RIVO_MSSQL_TEST_SCRIPT"), server.ScriptPath());
        SQLHENV env = SQL_NULL_HENV;
        SQLHDBC dbc = SQL_NULL_HDBC;
        SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env);
        SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
        SQLAllocHandle(SQL_HANDLE_DBC, env, &dbc);
        std::vector<SQLWCHAR> text =
            Wide("DRIVER={SQL Server};SERVER=POS01;UID=MYML-YZY-TBGRWS;PWD=RWD527;DATABASE=MSLOCL");
        EXPECT_TRUE(SQL_SUCCEEDED(SQLDriverConnectW(dbc, nullptr, text.data(), SQL_NTS, nullptr, 0,
                                                    nullptr, SQL_DRIVER_NOPROMPT)));
        SQLDisconnect(dbc);
        SQLFreeHandle(SQL_HANDLE_DBC, dbc);
        SQLFreeHandle(SQL_HANDLE_ENV, env);
        EXPECT_EQ(server.Events(),
                  (std::vector<std::string>{"CONNECT POS01 MYML-YZY-TBGRWS MSLOCL", "DISCONNECT"}));
    }
    EXPECT_EQ(test::GetEnv("RIVO_ODBC_DRIVER"), before);
}

// A child process sees the drivers through the folder written for it, as
// unixODBC's own odbcinst tool shows.
TEST(MssqlChildSetup, RegistersTheTestDriversForAChildProcess) {
    if (test::MssqlTestDriver().empty()) GTEST_SKIP() << "SQL Server test driver not built";
    test::TempOdbcFolder folder;
    test::WriteOdbcInstFolder(folder.Root());
    const std::vector<std::string> env =
        test::MssqlChildEnvironment(folder.Root(), folder.Path("pos01.script"));
    ASSERT_EQ(env.size(), 4u);
    EXPECT_EQ(env[0], "ODBCSYSINI=" + folder.Root());
    EXPECT_EQ(env[2], "RIVO_ODBC_DRIVER=SQL Server");
    std::string command = "env";
    for (const std::string& entry : env) command += " '" + entry + "'";
    command += " odbcinst -q -d -n 'SQL Server' 2>&1";
    FILE* child = popen(command.c_str(), "r");
    ASSERT_NE(child, nullptr);
    std::string output;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, child) != nullptr) output += buffer;
    int status = pclose(child);
    if (WEXITSTATUS(status) == 127) GTEST_SKIP() << "odbcinst is not installed";
    EXPECT_NE(output.find("librivo_mssql_test_driver.so"), std::string::npos) << output;
}

}  // namespace
}  // namespace rivo
