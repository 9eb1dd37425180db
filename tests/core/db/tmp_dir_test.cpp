// Get_TmpDir: the work folder from the server's catalog and drive C.
#include <gtest/gtest.h>

#include <algorithm>

#include "db/ado/recordset.h"
#include "db/connection_control.h"
#include "db/tmp_dir.h"
#include "support/db/statement_trace.h"
#include "support/db/store_fixture.h"
#include "support/platform/drive_c.h"
#include "util/runtime_error.h"
#include "util/text.h"

namespace rivo {
namespace {

TEST(TmpDirCatalogChoice, VersionTextDecidesTheCatalog) {
    const std::u16string old = u"select * FROM master.dbo.sysdatabases  where name = 'mskyak' ";
    const std::u16string later = u"select * FROM mskyak.sys.database_files";
    struct Case {
        std::u16string ver;
        std::u16string query;
        std::u16string column;
    } cases[] = {
        {u"Microsoft SQL Server  2000 - 8.00.2039 (Intel X86)", old, u"filename"},
        {u"Microsoft SQL Server 2005 - 9.00.5000.00", old, u"filename"},
        {u"Microsoft SQL Server 2008 R2 (SP2) - 10.50.4000.0", later, u"physical_name"},
        {u"Microsoft SQL Server 2012 - 11.0.2100.60", later, u"physical_name"},
        {u"SQLite 3.40.1 (embedded SQL Server stand-in)", later, u"physical_name"},
        {u"", later, u"physical_name"},
        // Any place of the text counts, build numbers included.
        {u"Microsoft SQL Server 2014 - 12.0.2000.8", old, u"filename"},
    };
    for (const auto& c : cases) {
        const TmpDirCatalog catalog = Get_TmpDir_Catalog(c.ver);
        EXPECT_EQ(catalog.query, c.query) << ToUtf8(c.ver);
        EXPECT_EQ(catalog.column, c.column) << ToUtf8(c.ver);
    }
}

TEST(TmpDirFolderChoice, TagsInOrderThenTheFirstExistingFolder) {
    struct Case {
        const char* path;
        std::vector<const char*> folders;  // existing work folders
        std::u16string expected;
    } cases[] = {
        {"C:\\TRVAH\\DATA\\MSKYAK.mdf", {"TRVAH/TMP", "TRVB/TMP"}, u"C:\\TRVAH\\TMP"},
        // A path containing TRVAH also contains TRVA.
        {"C:\\TRVAH\\DATA\\MSKYAK.mdf", {"TRVA/TMP"}, u"C:\\TRVA\\TMP"},
        {"C:\\TRVAH\\DATA\\MSKYAK.mdf", {"TRVC/TMP", "TRVB/TMP"}, u"C:\\TRVB\\TMP"},
        {"D:\\TRVC\\DATA\\MSKYAK.mdf", {"TRVA/TMP", "TRVC/TMP"}, u"C:\\TRVC\\TMP"},
        {"C:\\TRVCH\\MSKYAK.mdf", {"TRVBH/TMP", "TRVCH/TMP"}, u"C:\\TRVCH\\TMP"},
        // Lower case matches no tag: the fallback order decides.
        {"c:\\trvah\\data\\mskyak.mdf", {"TRVC/TMP", "TRVBH/TMP", "TRVA/TMP"}, u"C:\\TRVBH\\TMP"},
        {"", {"TRVB/TMP"}, u"C:\\TRVB\\TMP"},
        {"C:\\TRVAH\\DATA\\MSKYAK.mdf", {}, u""},
        {"", {}, u""},
    };
    for (const auto& c : cases) {
        test::TempDriveC drive;
        for (const char* folder : c.folders) drive.MakeDir(folder);
        EXPECT_EQ(Get_TmpDir_Folder(FromUtf8(c.path)), c.expected) << c.path;
    }
}

TEST(TmpDirFolderChoice, PlainFileCountsAndFolderNamesIgnoreCase) {
    test::TempDriveC drive;
    drive.WriteBytes("TRVB/TMP", "not a folder");
    EXPECT_EQ(Get_TmpDir_Folder(u"C:\\TRVA\\X.mdf"), u"C:\\TRVB\\TMP");
    drive.MakeDir("trva/tmp");
    EXPECT_EQ(Get_TmpDir_Folder(u"C:\\TRVA\\X.mdf"), u"C:\\TRVA\\TMP");
}

TEST(TmpDir, FromTheEmbeddedServersCatalog) {
    test::TempDriveC drive;
    // The server folder C:\MSSQL\TRVAH puts the tag TRVAH into the data-file
    // path of the customer database.
    test::StoreFixture store(drive, "TRVAH");
    drive.MakeDir("TRVA/TMP");
    drive.MakeDir("TRVC/TMP");
    test::StatementTrace trace;
    ado::ConnectionRef cn = store.Connect();
    EXPECT_EQ(Get_TmpDir(cn), u"C:\\TRVA\\TMP");
    drive.MakeDir("TRVAH/TMP");
    EXPECT_EQ(Get_TmpDir(cn), u"C:\\TRVAH\\TMP");
    Close_CN(cn);

    const auto lines = trace.Lines();
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "MSKYAK\tselect @@version");
    EXPECT_EQ(lines[1], "MSKYAK\tselect * FROM mskyak.sys.database_files");
}

TEST(TmpDir, LowerCaseServerPathFallsBack) {
    test::TempDriveC drive;
    test::StoreFixture store(drive, "trvah");
    drive.MakeDir("TRVC/TMP");
    drive.MakeDir("TRVB/TMP");
    ado::ConnectionRef cn = store.Connect();
    EXPECT_EQ(Get_TmpDir(cn), u"C:\\TRVB\\TMP");
    Close_CN(cn);
}

TEST(TmpDir, NoWorkFolderGivesEmptyText) {
    test::TempDriveC drive;
    test::StoreFixture store(drive, "TRVAH");
    ado::ConnectionRef cn = store.Connect();
    EXPECT_EQ(Get_TmpDir(cn), u"");
    Close_CN(cn);
}

TEST(TmpDir, OlderCatalogIsUnderstoodByTheEngine) {
    // The query of the 2000 / 2005 generation, run on the embedded engine,
    // reads the same data-file path from "filename".
    test::TempDriveC drive;
    test::StoreFixture store(drive, "TRVBH");
    ado::ConnectionRef cn = store.Connect();
    ado::Recordset rs;
    rs.SetCursorLocation(ado::adUseClient);
    const TmpDirCatalog catalog = Get_TmpDir_Catalog(u"Microsoft SQL Server 2000");
    rs.Open(catalog.query, cn);
    ASSERT_FALSE(rs.BOF() && rs.Eof());
    const std::u16string path = rs.Fields(catalog.column).Text();
    EXPECT_NE(path.find(u"TRVBH"), std::u16string::npos) << ToUtf8(path);
    rs.Close();
    Close_CN(cn);
}

TEST(TmpDir, ClosedConnectionRaises) {
    test::TempDriveC drive;
    test::StoreFixture store(drive);
    ado::ConnectionRef cn = store.Connect();
    cn->Close();
    try {
        Get_TmpDir(cn);
        ADD_FAILURE() << "no error";
    } catch (const RuntimeError& e) {
        EXPECT_EQ(e.Number(), kErrObjectClosed);
    }
}

}  // namespace
}  // namespace rivo
