// The host work folder: found from where the server keeps the customer
// database's data file, with a fallback to the first existing work folder.
#pragma once

#include <string>

#include "db/ado/connection.h"

namespace rivo {

// Asks MainCn for the server version and the customer database's data-file
// path, and returns the matching work folder, the first existing one, or "".
std::u16string Get_TmpDir(ado::ConnectionRef& MainCn);

// The catalog query and its path column for a server version text: servers
// whose version names 2005 or 2000 keep the path in sysdatabases, later
// ones in the database's own sys.database_files.
struct TmpDirCatalog {
    std::u16string query;
    std::u16string column;
};
TmpDirCatalog Get_TmpDir_Catalog(const std::u16string& Ver);

// The work folder for a data-file path: the first layout whose tag the path
// contains and whose folder exists, else the first existing folder, else "".
std::u16string Get_TmpDir_Folder(const std::u16string& FilePath);

}  // namespace rivo
