// Database files left in WAL mode (by another tool, or a copy taken from
// one) are switched to the rollback journal when a connection opens, the
// connection's own database and the attached ones alike, so that every
// transaction of the engine is kept in a journal beside its file. A file
// that another process holds in WAL mode stays as it is without stopping
// the others.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "db/ado/connection.h"
#include "support/db/sqlite_file.h"
#include "support/platform/drive_c.h"
#include "support/platform/env.h"

namespace rivo {
namespace {

// The file format's read version, byte 18 of the header: 1 for the rollback
// journal, 2 for WAL.
int ReadVersion(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    char header[20] = {};
    file.read(header, sizeof header);
    return file ? header[18] : -1;
}

// The databases of server POS01, those named in `wal` left in WAL mode and
// the others keeping a rollback journal.
void MakeServer(test::TempDriveC& drive, const std::set<std::string>& wal) {
    drive.MakeDir("MSSQL/POS01");
    const std::map<std::string, std::string> tables = {
        {"master",
         "CREATE TABLE syslogins(name VARCHAR(128), password VARCHAR(128));"
         "INSERT INTO syslogins VALUES('sa','x');"},
        {"MSKYAK", "CREATE TABLE MKKYAK(KyakID INT NOT NULL, KyakName NVARCHAR(40));"},
        {"MSLOCL", "CREATE TABLE MLLOCL(MlMsno SMALLINT NOT NULL);"},
        {"MSTORI",
         "CREATE TABLE MTMISE(MiseID SMALLINT NOT NULL, TaxRitu SMALLINT);"
         "INSERT INTO MTMISE VALUES(12, 8);"}};
    for (const auto& [name, sql] : tables) {
        const std::string path = drive.Path("MSSQL/POS01/" + name + ".db");
        const bool inWal = wal.count(name) != 0;
        test::ExecSqliteFile(path, (inWal ? "PRAGMA journal_mode=WAL;" : "") + sql);
        ASSERT_EQ(ReadVersion(path), inWal ? 2 : 1) << name;
    }
}

// Three databases of server POS01, each left in WAL mode.
void MakeWalServer(test::TempDriveC& drive) {
    MakeServer(drive, {"MSKYAK", "MSLOCL", "MSTORI"});
}

std::shared_ptr<ado::Connection> OpenMskyak() {
    auto cn = std::make_shared<ado::Connection>();
    cn->Open(u"Provider=SQLOLEDB;server=POS01;uid=sa;pwd=x;database=MSKYAK");
    return cn;
}

TEST(EmbeddedJournalMode, FilesLeftInWalModeAreSwitchedToTheRollbackJournal) {
    test::SetEnv("RIVO_ODBC_DRIVER", nullptr);
    test::SetEnv("RIVO_SQL_TRACE", nullptr);
    test::TempDriveC drive;
    MakeWalServer(drive);

    auto cn = OpenMskyak();
    for (const char* name : {"MSKYAK", "MSLOCL", "MSTORI"}) {
        EXPECT_EQ(ReadVersion(drive.Path(std::string("MSSQL/POS01/") + name + ".db")), 1) << name;
    }
    cn->BeginTrans();
    cn->Execute(u"update MSTORI.dbo.MTMISE set TaxRitu = 10 where MiseID = 12");
    EXPECT_TRUE(std::filesystem::exists(drive.Path("MSSQL/POS01/MSTORI.db-journal")));
    cn->CommitTrans();
    cn->Close();
    EXPECT_EQ(
        test::QuerySqliteFile(drive.Path("MSSQL/POS01/MSTORI.db"), "SELECT TaxRitu FROM MTMISE"),
        "10");
}

// Whichever database a connection reaches while it opens is the one left
// in WAL mode (its own, master, one attached because of its header), it is
// switched; the others are left as they are.
TEST(EmbeddedJournalMode, EachDatabaseReachedAtTheOpenIsSwitched) {
    test::SetEnv("RIVO_ODBC_DRIVER", nullptr);
    test::SetEnv("RIVO_SQL_TRACE", nullptr);
    for (const char* wal : {"MSKYAK", "master", "MSTORI"}) {
        SCOPED_TRACE(wal);
        test::TempDriveC drive;
        MakeServer(drive, {wal});
        auto cn = OpenMskyak();
        for (const char* name : {"MSKYAK", "master", "MSTORI"}) {
            EXPECT_EQ(ReadVersion(drive.Path(std::string("MSSQL/POS01/") + name + ".db")), 1)
                << name;
        }
        cn->Close();
    }
}

// A database that kept a rollback journal when the connection opened, and
// was switched to WAL mode by another program before a statement first
// named it, is switched back when that statement attaches it, and its
// transactions are kept in a journal again.
TEST(EmbeddedJournalMode, AFileSwitchedToWalAfterTheOpenIsSwitchedWhenFirstNamed) {
    test::SetEnv("RIVO_ODBC_DRIVER", nullptr);
    test::SetEnv("RIVO_SQL_TRACE", nullptr);
    test::TempDriveC drive;
    MakeServer(drive, {});
    const std::string mstori = drive.Path("MSSQL/POS01/MSTORI.db");

    auto cn = OpenMskyak();
    test::ExecSqliteFile(mstori, "PRAGMA journal_mode=WAL;");
    ASSERT_EQ(ReadVersion(mstori), 2);
    cn->Execute(u"select TaxRitu from MSTORI.dbo.MTMISE where MiseID = 12");
    EXPECT_EQ(ReadVersion(mstori), 1);
    cn->BeginTrans();
    cn->Execute(u"update MSTORI.dbo.MTMISE set TaxRitu = 10 where MiseID = 12");
    EXPECT_TRUE(std::filesystem::exists(drive.Path("MSSQL/POS01/MSTORI.db-journal")));
    cn->CommitTrans();
    cn->Close();
    EXPECT_EQ(test::QuerySqliteFile(mstori, "SELECT TaxRitu FROM MTMISE"), "10");
}

TEST(EmbeddedJournalMode, AFileHeldInWalModeByAnotherProcessStopsNoOther) {
    test::SetEnv("RIVO_ODBC_DRIVER", nullptr);
    test::SetEnv("RIVO_SQL_TRACE", nullptr);
    test::TempDriveC drive;
    MakeWalServer(drive);
    const std::string mstori = drive.Path("MSSQL/POS01/MSTORI.db");

    // Another process reads MSTORI in a transaction it keeps open until told.
    int ready[2];
    int done[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(done), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Only its own ends stay open, so that the child ends with its
        // parent whatever becomes of the test.
        close(ready[0]);
        close(done[1]);
        sqlite3* db = nullptr;
        if (sqlite3_open(mstori.c_str(), &db) != SQLITE_OK) _exit(2);
        if (sqlite3_exec(db, "BEGIN; SELECT count(*) FROM MTMISE;", nullptr, nullptr, nullptr) !=
            SQLITE_OK) {
            _exit(3);
        }
        char c = 'r';
        if (write(ready[1], &c, 1) != 1) _exit(4);
        if (read(done[0], &c, 1) < 0) _exit(5);
        _exit(0);
    }
    char c = 0;
    ASSERT_EQ(read(ready[0], &c, 1), 1);

    auto cn = OpenMskyak();
    EXPECT_EQ(ReadVersion(drive.Path("MSSQL/POS01/MSKYAK.db")), 1);
    EXPECT_EQ(ReadVersion(drive.Path("MSSQL/POS01/MSLOCL.db")), 1);
    EXPECT_EQ(ReadVersion(mstori), 2);
    cn->Close();

    ASSERT_EQ(write(done[1], "d", 1), 1);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    for (int fd : {ready[0], ready[1], done[0], done[1]}) close(fd);
}

}  // namespace
}  // namespace rivo
