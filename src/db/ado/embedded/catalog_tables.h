// The catalog tables of the embedded engine, which stand for SQL Server's
// master.dbo.sysdatabases and <DB>.sys.database_files.
#pragma once

#include <sqlite3.h>

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "db/ado/embedded/server_folder.h"

namespace rivo::ado::embedded {

// One value of a catalog row, of the SQLite type the catalog table would
// hold it as (the declared type's affinity applied).
struct CatalogCell {
    int type = SQLITE_NULL;  // SQLITE_INTEGER, SQLITE_TEXT, SQLITE_BLOB or SQLITE_NULL
    sqlite3_int64 integer = 0;
    std::string text;  // UTF-8 text or the bytes of a blob
};
using CatalogRow = std::vector<CatalogCell>;

// The rows of both catalog tables for one server folder: one row per
// database file, with SQL Server's own columns and types (the declared
// types give the values their SQL Server types when read). The rows look
// like those of a database in daily use: created in 2019, backed up, so its
// log sequence numbers are far beyond Currency's range.
struct CatalogRows {
    std::vector<CatalogRow> sysdatabases;
    std::vector<CatalogRow> databaseFiles;       // the first column is db, the database's name
    std::vector<std::string> databaseFileNames;  // each row's db as the folder spells it
};

// With `database`, only the rows of that database (its name compared without
// regard to ASCII letter case), numbered as among all of the folder's.
CatalogRows MakeCatalogRows(const ServerFolder& folder,
                            std::optional<std::string_view> database = std::nullopt);

// The catalog rows of one connection's server folder, made when something
// first reads them: most connections never name a catalog table, and the
// rows are a pure function of the folder listed when the connection opened.
// Belongs to one connection, which SQLite uses from one thread at a time.
class CatalogSource {
  public:
    explicit CatalogSource(ServerFolder folder) : folder_(std::move(folder)) {}

    // The rows, made on the first call; throws std::bad_alloc when memory
    // runs out then (and makes them again on the next call).
    const CatalogRows& Rows() const;
    const ServerFolder& Folder() const { return folder_; }

  private:
    ServerFolder folder_;
    mutable std::unique_ptr<const CatalogRows> rows_;
};

// One column of a catalog table as it is declared: its name, its SQL Server
// type as SQLite reports it (sqlite3_column_decltype), and whether its texts
// compare without regard to letter case.
struct CatalogColumn {
    const char* name;
    const char* type;
    bool noCase;
};

// The columns of sys.database_files in order: those of a row of
// CatalogRows::databaseFiles after its first (the database's name).
std::span<const CatalogColumn> DatabaseFilesColumns();

// Makes the catalog tables readable on `db` as main.<kCatalogSysdatabases>
// and main.<kCatalogDatabaseFiles>('<database>') (the rows of one database,
// without the hidden db column): read-only virtual tables that need no
// statement to create them (SQLite connects them when a statement first
// names them) and serve the rows of `source` from memory, made when a table
// is first connected. Returns the SQLite result code.
int RegisterCatalog(sqlite3* db, std::shared_ptr<const CatalogSource> source);

}  // namespace rivo::ado::embedded
