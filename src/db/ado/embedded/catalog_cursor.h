// The engine's own answer to a read of every column of one database's
// sys.database_files ("SELECT * FROM MSKYAK.sys.database_files", the query a
// client asks a server of this version for the path of a database's data
// file). The database's row is made as the catalog table makes it, with the
// columns, types and values the table gives through SQLite, so that no
// thirty-column statement is compiled for each read.
#pragma once

#include <memory>
#include <string_view>

#include "db/ado/embedded/catalog_tables.h"
#include "db/ado/provider.h"

namespace rivo::ado::embedded {

// The rows of `database` (its name compared without regard to ASCII letter
// case, as the table's db column compares) in the order the table gives.
// The row is made from `folder`, the connection's server folder.
std::unique_ptr<ProviderCursor> ReadDatabaseFiles(const ServerFolder& folder,
                                                  std::string_view database);

}  // namespace rivo::ado::embedded
