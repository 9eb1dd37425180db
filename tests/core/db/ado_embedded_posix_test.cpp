// The embedded engine on host files off Windows: links that lead out of the
// drive C folder, and SQLite's own messages about host paths.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "db/ado/connection.h"
#include "db/ado/recordset.h"
#include "support/db/sqlite_file.h"
#include "support/platform/drive_c.h"
#include "support/platform/env.h"
#include "support/platform/name_swapper_posix.h"
#include "util/runtime_error.h"
#include "util/text.h"

namespace rivo::ado {
namespace {

namespace fs = std::filesystem;

std::u16string CnStr(const std::u16string& server, const std::u16string& database) {
    return u"Provider=SQLOLEDB;server=" + server + u";uid=sa;pwd=pw;database=" + database;
}

RuntimeError OpenError(const std::u16string& connectionString) {
    Connection cn;
    try {
        cn.Open(connectionString);
    } catch (const RuntimeError& e) {
        EXPECT_EQ(cn.State(), adStateClosed);
        return e;
    }
    ADD_FAILURE() << "opened " << ToUtf8(connectionString);
    return RuntimeError(0, u"");
}

// A folder beside drive C, outside it, removed when the test ends.
struct OutsideFolder {
    explicit OutsideFolder(const test::TempDriveC& drive) : path(drive.Root() + "-outside") {
        fs::create_directories(path);
    }
    ~OutsideFolder() { fs::remove_all(path); }
    fs::path path;
};

TEST(EmbeddedEngineLinks, LinksLeadingOutsideDriveCAreNotUsed) {
    test::TempDriveC drive;
    test::SetEnv("RIVO_ODBC_DRIVER", nullptr);
    drive.MakeDir("MSSQL/POS01");
    test::ExecSqliteFile(drive.Path("MSSQL/POS01/MSKYAK.db"),
                         "CREATE TABLE MKKYAK(KyakID INTEGER);");
    // A server folder and a database file that are links to a folder
    // outside drive C holding databases of the same names.
    const OutsideFolder outsideFolder(drive);
    const fs::path& outside = outsideFolder.path;
    test::ExecSqliteFile((outside / "MSKYAK.db").string(), "CREATE TABLE MKKYAK(KyakID INTEGER);");
    test::ExecSqliteFile((outside / "MSURIA.db").string(), "CREATE TABLE X(a INTEGER);");
    fs::create_directory_symlink(outside, drive.Path("MSSQL/LINKED"));
    fs::create_symlink(outside / "MSURIA.db", drive.Path("MSSQL/POS01/MSURIA.db"));

    RuntimeError e = OpenError(CnStr(u"LINKED", u"MSKYAK"));
    EXPECT_EQ(e.Number(), kErrProviderConnection);
    EXPECT_EQ(e.Description(), u"SQL Server が存在しないか、アクセスが拒否されました。");
    e = OpenError(CnStr(u"POS01", u"MSURIA"));
    EXPECT_EQ(e.Number(), kErrProviderConnection);
    EXPECT_EQ(e.Description(), u"ログインで要求されたデータベース \"MSURIA\" を開けません。");
}

TEST(EmbeddedEngineLinks, DescriptionsNameDatabaseFilesOnDriveC) {
    test::TempDriveC drive;
    test::SetEnv("RIVO_ODBC_DRIVER", nullptr);
    const std::string server(255, 'S');
    const std::string database(250, 'L');
    drive.MakeDir("MSSQL/" + server);
    test::ExecSqliteFile(drive.Path("MSSQL/" + server + "/MSKYAK.db"),
                         "CREATE TABLE MKKYAK(KyakID INTEGER);");
    // Written beside it under a short name, then renamed: SQLite itself
    // could not create it at its full length either.
    test::ExecSqliteFile(drive.Path("MSSQL/" + server + "/short.db"), "CREATE TABLE X(a INTEGER);");
    fs::rename(drive.Path("MSSQL/" + server + "/short.db"),
               drive.Path("MSSQL/" + server + "/" + database + ".db"));
    Connection cn;
    cn.Open(CnStr(FromUtf8(server), u"MSKYAK"));
    RuntimeError e(0, u"");
    try {
        cn.Execute(u"select * from " + FromUtf8(database) + u".dbo.X");
        ADD_FAILURE() << "executed";
    } catch (const RuntimeError& error) {
        e = error;
    }
    EXPECT_EQ(e.Number(), kErrProviderConnection);
    const std::u16string windowsPath =
        u"C:\\MSSQL\\" + FromUtf8(server) + u"\\" + FromUtf8(database) + u".db";
    EXPECT_NE(e.Description().find(windowsPath), std::u16string::npos) << ToUtf8(e.Description());
    EXPECT_EQ(e.Description().find(u"file:"), std::u16string::npos) << ToUtf8(e.Description());
    EXPECT_EQ(e.Description().find(FromUtf8(drive.Root())), std::u16string::npos)
        << ToUtf8(e.Description());
}

// A database file flipped between the real one and a link to a database of
// the same name outside drive C while connections open and read it: a read
// answers from the real file or the open fails, never from the outside one.
// An open looks at the name several times (listing, attach, first read) and
// each look must find the real file, so how often one succeeds depends on
// how the scheduler interleaves the two threads; on a busy machine hundreds
// of opens in a row can fail. The loop goes on, within a bound, until some
// have read the real file, so the test never passes without having read.
TEST(EmbeddedEngineLinks, ASwappedLinkNeverLeadsOutside) {
    test::TempDriveC drive;
    test::SetEnv("RIVO_ODBC_DRIVER", nullptr);
    drive.MakeDir("MSSQL/POS01");
    const std::string real = drive.Path("MSSQL/POS01/MSKYAK.db");
    test::ExecSqliteFile(real,
                         "CREATE TABLE MKKYAK(KyakID INTEGER); INSERT INTO MKKYAK VALUES(5);");
    const OutsideFolder outsideFolder(drive);
    const fs::path& outside = outsideFolder.path;
    test::ExecSqliteFile((outside / "MSKYAK.db").string(),
                         "CREATE TABLE MKKYAK(KyakID INTEGER);"
                         "INSERT INTO MKKYAK VALUES(1),(2),(3),(4),(5),(6),(7);");
    const std::string swap = drive.Path("MSSQL/POS01/swap");
    fs::create_symlink(outside / "MSKYAK.db", swap);
    std::optional<test::NameSwapper> swapper;
    swapper.emplace(real, swap);
    int inside = 0;
    int outsideRows = 0;
    for (int i = 0; i < 50000 && (i < 400 || inside < 10); ++i) {
        try {
            Connection cn;
            cn.Open(CnStr(u"POS01", u"MSKYAK"));
            const Value count = cn.Execute(u"select count(*) from MKKYAK")->Fields(0);
            inside += count == Value::Long(1);
            outsideRows += count == Value::Long(7);
        } catch (const RuntimeError&) {
            // Missing at that moment.
        }
    }
    swapper.reset();
    EXPECT_EQ(outsideRows, 0);
    EXPECT_GT(inside, 0);
}

// However the drive C folder is spelt (doubled or trailing slashes, "."
// and ".." components, relative to the current directory), the engine
// opens, attaches and writes its databases there: the names SQLite is
// given are recognised as lying beneath it.
TEST(EmbeddedEngineLinks, TheDriveCFolderMayBeSpeltAnyWay) {
    test::TempDriveC drive;
    test::SetEnv("RIVO_ODBC_DRIVER", nullptr);
    drive.MakeDir("MSSQL/POS01");
    test::ExecSqliteFile(drive.Path("MSSQL/POS01/MSKYAK.db"),
                         "CREATE TABLE MKKYAK(KyakID INTEGER);");
    test::ExecSqliteFile(drive.Path("MSSQL/POS01/MSTORI.db"),
                         "CREATE TABLE MTMISE(MiseID INTEGER, TaxRitu INTEGER);"
                         "INSERT INTO MTMISE VALUES(12, 8);");
    const fs::path root = drive.Root();
    const fs::path previousFolder = fs::current_path();
    fs::current_path(root.parent_path());
    const std::string spellings[] = {
        "/" + root.string(),
        root.string() + "/./",
        root.string() + "//MSSQL/..",
        root.filename().string(),
        "./" + root.filename().string() + "/",
    };
    int taxRitu = 8;
    for (const std::string& spelling : spellings) {
        SCOPED_TRACE(spelling);
        test::SetEnv("RIVO_DRIVE_C", spelling.c_str());
        Connection cn;
        cn.Open(CnStr(u"POS01", u"MSKYAK"));
        cn.BeginTrans();
        cn.Execute(u"update MSTORI.dbo.MTMISE set TaxRitu = " +
                   FromUtf8(std::to_string(++taxRitu)) + u" where MiseID = 12");
        cn.CommitTrans();
        EXPECT_EQ(cn.Execute(u"select TaxRitu from MSTORI.dbo.MTMISE")->Fields(0),
                  Value::Long(taxRitu));
        cn.Close();
    }
    fs::current_path(previousFolder);
    test::SetEnv("RIVO_DRIVE_C", drive.Root().c_str());
    EXPECT_EQ(
        test::QuerySqliteFile(drive.Path("MSSQL/POS01/MSTORI.db"), "SELECT TaxRitu FROM MTMISE"),
        std::to_string(taxRitu));
}

}  // namespace
}  // namespace rivo::ado
