// The catalog tables of the embedded engine, which stand for SQL Server's
// master.dbo.sysdatabases and <DB>.sys.database_files.
#pragma once

#include <sqlite3.h>

#include "db/ado/embedded/server_folder.h"

namespace rivo::ado::embedded {

// The catalog tables behind master.dbo.sysdatabases and
// <DB>.sys.database_files: one row per database file of the server, with
// SQL Server's own columns and types (the declared types give the values
// their SQL Server types when read). The rows look like those of a
// database in daily use: created in 2019, backed up, so its log sequence
// numbers are far beyond Currency's range.
// Creates them in the temp schema of `db`; returns the SQLite result code.
int CreateCatalog(sqlite3* db, const ServerFolder& folder);

}  // namespace rivo::ado::embedded
