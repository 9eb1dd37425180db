// A transaction cut off by the end of its process leaves its rollback
// journal beside the database file; the embedded engine rolls it back before
// it reads, on the connection's own database and on the attached ones alike.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "db/ado/connection.h"
#include "db/ado/recordset.h"
#include "support/db/sqlite_file.h"
#include "support/platform/drive_c.h"
#include "support/platform/env.h"
#include "util/text.h"

namespace rivo {
namespace {

// Changes every row of MTMISE in a child process that ends without
// committing, after its changes have reached the database file itself
// (a one-page cache spills them), so only the journal holds the old rows.
void LeaveHotJournal(const std::string& path) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        sqlite3* db = nullptr;
        if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) _exit(2);
        const char* sql =
            "PRAGMA cache_size=1; BEGIN; UPDATE MTMISE SET TaxRitu = 99, Pad = Pad || Pad;";
        _exit(sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK ? 0 : 3);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    ASSERT_TRUE(std::filesystem::exists(path + "-journal"));
}

TEST(EmbeddedHotJournal, IsRolledBackBeforeTheFirstRead) {
    test::SetEnv("RIVO_ODBC_DRIVER", nullptr);
    test::SetEnv("RIVO_SQL_TRACE", nullptr);
    for (const char* database : {"MSKYAK", "MSTORI"}) {
        SCOPED_TRACE(database);
        test::TempDriveC drive;
        drive.MakeDir("MSSQL/POS01");
        const std::string mstori = drive.Path("MSSQL/POS01/MSTORI.db");
        std::string rows = "CREATE TABLE MTMISE(MiseID SMALLINT, TaxRitu SMALLINT, Pad TEXT);";
        for (int i = 0; i < 200; ++i) {
            rows += "INSERT INTO MTMISE VALUES(" + std::to_string(i) + ",8,printf('%.500c','x'));";
        }
        test::ExecSqliteFile(mstori, rows);
        test::ExecSqliteFile(drive.Path("MSSQL/POS01/MSKYAK.db"),
                             "CREATE TABLE MKKYAK(KyakID INT);");
        LeaveHotJournal(mstori);

        auto cn = std::make_shared<ado::Connection>();
        cn->Open(u"Provider=SQLOLEDB;server=POS01;uid=sa;pwd=x;database=" + FromUtf8(database));
        ado::Recordset rs;
        rs.Open(u"select count(*) as n from MSTORI.dbo.MTMISE where TaxRitu <> 8", cn);
        EXPECT_EQ(rs.Fields(u"n").Text(), u"0");
        rs.Close();
        cn->Close();
        EXPECT_FALSE(std::filesystem::exists(mstori + "-journal"));
    }
}

}  // namespace
}  // namespace rivo
