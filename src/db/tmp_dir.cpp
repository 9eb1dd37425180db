// Get_TmpDir: the host work folder, recognised in the path of the customer
// database's data file. The server's version decides which catalog holds
// that path; the installation tags are tried in order, and the first work
// folder that exists is the fallback.
#include "db/tmp_dir.h"

#include "db/ado/recordset.h"
#include "platform/file_system.h"
#include "util/string_helpers.h"

namespace rivo {

namespace {

struct Layout {
    const char16_t* tag;
    const char16_t* folder;
};

// The longer tags come first: a path under TRVAH also contains TRVA.
const Layout kLayouts[] = {
    {u"TRVAH", u"C:\\TRVAH\\TMP"}, {u"TRVBH", u"C:\\TRVBH\\TMP"}, {u"TRVCH", u"C:\\TRVCH\\TMP"},
    {u"TRVA", u"C:\\TRVA\\TMP"},   {u"TRVB", u"C:\\TRVB\\TMP"},   {u"TRVC", u"C:\\TRVC\\TMP"},
};

}  // namespace

TmpDirCatalog Get_TmpDir_Catalog(const std::u16string& Ver) {
    if (Ver.find(u"2005") != std::u16string::npos || Ver.find(u"2000") != std::u16string::npos) {
        return {u"select * FROM master.dbo.sysdatabases  where name = 'mskyak' ", u"filename"};
    }
    return {u"select * FROM mskyak.sys.database_files", u"physical_name"};
}

std::u16string Get_TmpDir_Folder(const std::u16string& FilePath) {
    for (const Layout& layout : kLayouts) {
        if (FilePath.find(layout.tag) != std::u16string::npos &&
            platform::DirectoryExists(layout.folder)) {
            return layout.folder;
        }
    }
    for (const Layout& layout : kLayouts) {
        if (platform::DirectoryExists(layout.folder)) return layout.folder;
    }
    return u"";
}

std::u16string Get_TmpDir(ado::ConnectionRef& MainCn) {
    // One client-side record set serves both queries.
    ado::Recordset rs;
    rs.SetCursorLocation(ado::adUseClient);

    rs.Open(u"select @@version", MainCn, ado::adOpenForwardOnly, ado::adLockReadOnly,
            ado::adCmdUnspecified);
    std::u16string Ver;
    if (!(rs.BOF() && rs.Eof())) Ver = Null_Str(rs.Fields(0), 0, kFalse);
    rs.Close();

    const TmpDirCatalog catalog = Get_TmpDir_Catalog(Ver);
    rs.Open(catalog.query, MainCn, ado::adOpenForwardOnly, ado::adLockReadOnly,
            ado::adCmdUnspecified);
    std::u16string FilePath;
    if (!(rs.BOF() && rs.Eof())) FilePath = Null_Str(rs.Fields(catalog.column), 0, kFalse);
    rs.Close();

    return Get_TmpDir_Folder(FilePath);
}

}  // namespace rivo
