// The ADO stand-in over ODBC: Connection and Recordset with RIVO_ODBC_DRIVER
// naming the SQLite ODBC driver, side by side with the embedded engine on
// the same data, so that both providers are seen to give the same rows, the
// same error numbers and the same statement trace.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "db/ado/connection.h"
#include "db/ado/recordset.h"
#include "support/db/odbc_setup.h"
#include "support/db/sqlite_file.h"
#include "support/platform/drive_c.h"
#include "support/platform/scoped_env.h"
#include "util/runtime_error.h"
#include "util/text.h"

namespace rivo {
namespace {

using ado::Connection;
using ado::ConnectionRef;
using ado::Recordset;

constexpr char kCustomers[] =
    "CREATE TABLE MKKYAK(KyakID INTEGER, KyakName TEXT, Point REAL);"
    "INSERT INTO MKKYAK VALUES(5,'山田 花子',12.5);"
    "INSERT INTO MKKYAK VALUES(6,'it''s',NULL);";

// What one session of commands saw, for comparing two providers.
struct Session {
    std::vector<std::string> seen;
    std::vector<std::string> traceTexts;  // the text column of each trace line
    std::vector<std::string> traceDatabases;
};

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Opens `connectionString`, runs the commands the system's own kind of work
// issues (a read, an update in a committed and in a rolled-back transaction,
// a failing statement) and records what came back and what was traced.
Session RunSession(const std::u16string& connectionString, const std::string& tracePath) {
    Session s;
    {
        test::ScopedEnv trace("RIVO_SQL_TRACE", tracePath.c_str());
        auto cn = std::make_shared<Connection>();
        cn->SetCommandTimeout(9999);
        cn->Open(connectionString);

        auto readAll = [&](const std::u16string& sql) {
            Recordset rs;
            rs.SetCursorLocation(ado::adUseClient);
            rs.Open(sql, cn);
            for (; !rs.Eof(); rs.MoveNext()) {
                std::string row;
                for (int32_t i = 0; i < rs.FieldCount(); ++i) {
                    Value v = rs.Fields(i);
                    row += ToUtf8(rs.FieldName(i)) + "=" + (v.IsNull() ? "Null" : ToUtf8(v.Text()));
                    row += ";";
                }
                s.seen.push_back(row);
            }
            rs.Close();
        };

        readAll(u"select KyakID, KyakName, Point from MKKYAK order by KyakID");
        int32_t affected = 0;
        cn->BeginTrans();
        cn->Execute(u"update MKKYAK set KyakName = '山田 太郎' where KyakID = 5", &affected);
        s.seen.push_back("updated " + std::to_string(affected));
        cn->CommitTrans();
        cn->BeginTrans();
        cn->Execute(u"update MKKYAK set Point = 0 where KyakID <> 99", &affected);
        s.seen.push_back("updated " + std::to_string(affected));
        cn->RollbackTrans();
        cn->Execute(u"update MKKYAK set Point = 1 where KyakID = 99", &affected);
        s.seen.push_back("updated " + std::to_string(affected));
        readAll(u"select KyakName, Point from MKKYAK where KyakID = 5");
        try {
            cn->Execute(u"select * from Nowhere");
            s.seen.push_back("no error");
        } catch (const RuntimeError& e) {
            s.seen.push_back("error " + std::to_string(e.Number()));
        }
        cn->Close();
    }
    std::string text = ReadFile(tracePath);
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        size_t tab = line.find('\t');
        s.traceDatabases.push_back(line.substr(0, tab));
        s.traceTexts.push_back(tab == std::string::npos ? "" : line.substr(tab + 1));
        start = end + 1;
    }
    return s;
}

TEST(AdoOverOdbc, SameRowsErrorsAndTraceAsTheEmbeddedEngine) {
    ASSERT_FALSE(test::OdbcTestDriver().empty()) << "the SQLite ODBC driver is not installed";
    test::TempDriveC drive;

    // The embedded engine: server POS01, database MSKYAK on drive C.
    drive.MakeDir("MSSQL/POS01");
    test::ExecSqliteFile(drive.Path("MSSQL/POS01/MSKYAK.db"), kCustomers);
    Session embedded;
    {
        test::ScopedEnv noOdbc("RIVO_ODBC_DRIVER", nullptr);
        embedded = RunSession(u"Provider=SQLOLEDB;server=POS01;uid=sa;pwd=pw;database=MSKYAK",
                              drive.Path("embedded-trace.txt"));
    }

    // ODBC: the same data in a file the SQLite driver opens by its path.
    test::TempOdbcFolder folder;
    test::ExecSqliteFile(folder.Path("MSKYAK.db"), kCustomers);
    std::string file = folder.DriverPath("MSKYAK.db");
    Session odbc;
    {
        test::ScopedEnv driver("RIVO_ODBC_DRIVER", ToUtf8(test::OdbcTestDriver()).c_str());
        odbc = RunSession(
            u"Provider=SQLOLEDB;server=localhost;uid=sa;pwd=pw;database=" + FromUtf8(file),
            folder.Path("odbc-trace.txt"));
    }

    EXPECT_EQ(embedded.seen,
              (std::vector<std::string>{"KyakID=5;KyakName=山田 花子;Point=12.5;",
                                        "KyakID=6;KyakName=it's;Point=Null;", "updated 1",
                                        "updated 2", "updated 0", "KyakName=山田 太郎;Point=12.5;",
                                        "error " + std::to_string(kErrProviderInvalidObject)}));
    EXPECT_EQ(odbc.seen, embedded.seen);

    EXPECT_EQ(odbc.traceTexts, embedded.traceTexts);
    EXPECT_EQ(embedded.traceTexts.size(), 10u);
    for (const auto& db : embedded.traceDatabases) EXPECT_EQ(db, "MSKYAK");
    for (const auto& db : odbc.traceDatabases) EXPECT_EQ(db, file);
}

TEST(AdoOverOdbc, FailedOpenLeavesTheConnectionClosed) {
    ASSERT_FALSE(test::OdbcTestDriver().empty()) << "the SQLite ODBC driver is not installed";
    test::TempOdbcFolder folder;
    test::ScopedEnv driver("RIVO_ODBC_DRIVER", ToUtf8(test::OdbcTestDriver()).c_str());
    Connection cn;
    try {
        cn.Open(u"Provider=SQLOLEDB;server=localhost;uid=sa;pwd=pw;database=" +
                FromUtf8(folder.DriverPath("no/such/folder/MSKYAK.db")));
        ADD_FAILURE() << "opened";
    } catch (const RuntimeError& e) {
        EXPECT_EQ(e.Number(), kErrProviderConnection) << e.what();
    }
    EXPECT_EQ(cn.State(), ado::adStateClosed);
    try {
        cn.Close();
        ADD_FAILURE() << "closed a closed connection";
    } catch (const RuntimeError& e) {
        EXPECT_EQ(e.Number(), kErrObjectClosed);
    }
}

}  // namespace
}  // namespace rivo
