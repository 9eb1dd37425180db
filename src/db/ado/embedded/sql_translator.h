// Translates the SQL Server statements the system issues into SQLite SQL for
// the embedded engine. A tokenizer reads the text (string literals, quoted
// identifiers, comments and multi-part names), so nothing inside a literal
// is ever rewritten. Three-part names DB.dbo.TABLE become the attached
// schema of DB, the catalog names become the engine's catalog tables and
// @@version becomes a literal. A statement that cannot be translated safely
// raises -2147217900 with the reason; no partial translation is returned.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "util/runtime_error.h"

namespace rivo::ado {

// One database of the server as the translator sees it.
struct CatalogDatabase {
    std::u16string name;    // as the server knows it ("MSTORI"); matched ignoring case
    std::string schema;     // the SQLite schema it is reached under ("main", "MSTORI")
    std::u16string broken;  // when not empty: why it cannot be used now
    int32_t brokenNumber = kErrProviderConnection;  // the error raised then
};

struct TranslatorCatalog {
    std::vector<CatalogDatabase> databases;  // the first one is the connection's own
    std::string versionText;                 // the answer to @@version
};

// The catalog tables every connection of the engine reads in its main schema
// (virtual tables, see catalog_tables.h).
inline constexpr const char* kCatalogSysdatabases = "rivo_catalog_sysdatabases";
inline constexpr const char* kCatalogDatabaseFiles = "rivo_catalog_database_files";

// A table reference of the statement: where it points in SQLite and how the
// statement wrote it (for error messages).
struct TableReference {
    std::string schema;  // "" when the name was unqualified
    std::u16string table;
    std::u16string original;
};

struct TranslatedStatement {
    std::string sql;  // UTF-8
    std::vector<TableReference> tables;
    bool usesCatalog = false;  // names sysdatabases or sys.database_files
    // The schemas of the other databases the statement names, each once, in
    // the order they are first named (the engine attaches them before it
    // runs the statement).
    std::vector<std::string> databases;
    // Set when the statement is nothing but "SELECT * FROM" one database's
    // sys.database_files: that database's name as the server knows it
    // (UTF-8). The engine answers it from its catalog rows.
    std::optional<std::string> allDatabaseFilesOf;
};

TranslatedStatement TranslateStatement(std::u16string_view text, const TranslatorCatalog& catalog);

// The text of an SQLite string literal holding `text` (quotes doubled).
std::string SqlQuote(std::string_view text);
// The text of an SQLite quoted identifier holding `name`.
std::string SqlQuoteIdentifier(std::string_view name);

}  // namespace rivo::ado
