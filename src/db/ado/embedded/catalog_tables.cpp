// The catalog tables of the embedded engine: their rows, made at most once
// per connection from the server folder's listing, and the read-only virtual
// tables that serve them with SQL Server's own columns and types.
#include "db/ado/embedded/catalog_tables.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "db/ado/embedded/sql_translator.h"
#include "util/text.h"

namespace rivo::ado::embedded {

namespace {

// The declared columns: the types give the values their SQL Server types
// when read; names compare without regard to letter case.
constexpr char kSysdatabasesColumns[] =
    "CREATE TABLE x(name SYSNAME COLLATE NOCASE, dbid SMALLINT, sid VARBINARY(85),"
    " mode SMALLINT, status INT, status2 INT, crdate DATETIME, reserved DATETIME, category INT,"
    " cmptlevel TINYINT, filename NVARCHAR(260), version SMALLINT)";

// The columns of sys.database_files; the table's declaration is made from
// them, as is the engine's own answer to a read of all of them.
constexpr CatalogColumn kDatabaseFilesColumns[] = {
    {"file_id", "INT", false},
    {"file_guid", "UNIQUEIDENTIFIER", false},
    {"type", "TINYINT", false},
    {"type_desc", "NVARCHAR(60)", false},
    {"data_space_id", "INT", false},
    {"name", "SYSNAME", true},
    {"physical_name", "NVARCHAR(260)", false},
    {"state", "TINYINT", false},
    {"state_desc", "NVARCHAR(60)", false},
    {"size", "INT", false},
    {"max_size", "INT", false},
    {"growth", "INT", false},
    {"is_media_read_only", "BIT", false},
    {"is_read_only", "BIT", false},
    {"is_sparse", "BIT", false},
    {"is_percent_growth", "BIT", false},
    {"is_name_reserved", "BIT", false},
    {"create_lsn", "NUMERIC(25,0)", false},
    {"drop_lsn", "NUMERIC(25,0)", false},
    {"read_only_lsn", "NUMERIC(25,0)", false},
    {"read_write_lsn", "NUMERIC(25,0)", false},
    {"differential_base_lsn", "NUMERIC(25,0)", false},
    {"differential_base_guid", "UNIQUEIDENTIFIER", false},
    {"differential_base_time", "DATETIME", false},
    {"redo_start_lsn", "NUMERIC(25,0)", false},
    {"redo_start_fork_guid", "UNIQUEIDENTIFIER", false},
    {"redo_target_lsn", "NUMERIC(25,0)", false},
    {"redo_target_fork_guid", "UNIQUEIDENTIFIER", false},
    {"backup_lsn", "NUMERIC(25,0)", false},
};

// The declaration of sys.database_files: the hidden db column that selects
// a database's rows, then the view's own columns.
const std::string& DatabaseFilesDeclaration() {
    static const std::string declaration = [] {
        std::string text = "CREATE TABLE x(db HIDDEN SYSNAME COLLATE NOCASE";
        for (const CatalogColumn& column : kDatabaseFilesColumns) {
            text += std::string(", ") + column.name + " " + column.type;
            if (column.noCase) text += " COLLATE NOCASE";
        }
        return text + ")";
    }();
    return declaration;
}

CatalogCell Integer(sqlite3_int64 value) {
    return {SQLITE_INTEGER, value, {}};
}
CatalogCell Text(std::string text) {
    return {SQLITE_TEXT, 0, std::move(text)};
}
CatalogCell Null() {
    return {};
}

// A database name in a SYSNAME column: its numeric affinity turns a name
// written as a whole number into that number, as a stored row would hold it.
CatalogCell Name(const std::string& name) {
    size_t begin = name.find_first_not_of(' ');
    size_t end = name.find_last_not_of(' ');
    if (begin == std::string::npos) return Text(name);
    const bool negative = name[begin] == '-';
    if (name[begin] == '+' || negative) ++begin;
    const size_t digits = end + 1 - begin;
    if (digits == 0 || digits > 18) return Text(name);
    sqlite3_int64 value = 0;
    for (size_t i = begin; i <= end; ++i) {
        if (name[i] < '0' || name[i] > '9') return Text(name);
        value = value * 10 + (name[i] - '0');
    }
    return Integer(negative ? -value : value);
}

// A fixed GUID for the catalog: one per database and use.
std::string FileGuid(int dbid, int use) {
    char text[48];
    std::snprintf(text, sizeof text, "%08X-5C1E-4D2A-9B%02X-0C29A1E3%04X",
                  0x6F9619FFu + static_cast<unsigned>(dbid), use,
                  static_cast<unsigned>(dbid * 16 + use));
    return text;
}

// Which catalog table a module serves.
enum class CatalogTableKind { Sysdatabases, DatabaseFiles };

// The table a module serves, and the source of its rows it keeps alive.
struct ModuleData {
    std::shared_ptr<const CatalogSource> source;
    CatalogTableKind kind;
    const char* declaration;
};

struct CatalogTable {
    sqlite3_vtab base;
    const std::vector<CatalogRow>* rows;
    const std::vector<std::string>* names;  // each row's database, when filtered by it
};

struct CatalogCursor {
    sqlite3_vtab_cursor base;
    size_t row;
    bool filtered;
    std::string database;  // the database whose rows are read, when filtered
};

int Connect(sqlite3* db, void* aux, int, const char* const*, sqlite3_vtab** out, char**) {
    auto* data = static_cast<ModuleData*>(aux);
    int rc = sqlite3_declare_vtab(db, data->declaration);
    if (rc != SQLITE_OK) return rc;
    // The rows are made here, when a statement first names a catalog table.
    const CatalogRows* rows = nullptr;
    try {
        rows = &data->source->Rows();
    } catch (...) {
        return SQLITE_NOMEM;
    }
    auto* table = new (std::nothrow) CatalogTable{};
    if (!table) return SQLITE_NOMEM;
    if (data->kind == CatalogTableKind::Sysdatabases) {
        table->rows = &rows->sysdatabases;
    } else {
        table->rows = &rows->databaseFiles;
        table->names = &rows->databaseFileNames;
    }
    *out = &table->base;
    return SQLITE_OK;
}

int Disconnect(sqlite3_vtab* vtab) {
    delete reinterpret_cast<CatalogTable*>(vtab);
    return SQLITE_OK;
}

// A database's own rows of sys.database_files are asked for as
// main.<kCatalogDatabaseFiles>('<database>'): the argument is an equality
// on the hidden first column db, which the table tests itself (ignoring
// ASCII letter case, as the column's NOCASE collation does). SQLite tests
// every other WHERE term itself, with the columns' own collation.
int BestIndex(sqlite3_vtab* vtab, sqlite3_index_info* info) {
    auto* table = reinterpret_cast<CatalogTable*>(vtab);
    const auto rows = static_cast<double>(table->rows->size());
    info->idxNum = 0;
    info->estimatedCost = rows + 1;
    info->estimatedRows = static_cast<sqlite3_int64>(rows) + 1;
    if (!table->names) return SQLITE_OK;
    for (int i = 0; i < info->nConstraint; ++i) {
        const auto& c = info->aConstraint[i];
        if (c.usable && c.iColumn == 0 && c.op == SQLITE_INDEX_CONSTRAINT_EQ) {
            info->aConstraintUsage[i].argvIndex = 1;
            info->aConstraintUsage[i].omit = 1;
            info->idxNum = 1;
            info->estimatedCost = 1;
            info->estimatedRows = 1;
            break;
        }
    }
    return SQLITE_OK;
}

int OpenCursor(sqlite3_vtab*, sqlite3_vtab_cursor** out) {
    auto* cursor = new (std::nothrow) CatalogCursor{};
    if (!cursor) return SQLITE_NOMEM;
    *out = &cursor->base;
    return SQLITE_OK;
}

int CloseCursor(sqlite3_vtab_cursor* cursor) {
    delete reinterpret_cast<CatalogCursor*>(cursor);
    return SQLITE_OK;
}

const std::vector<CatalogRow>& RowsOf(sqlite3_vtab_cursor* cursor) {
    return *reinterpret_cast<CatalogTable*>(cursor->pVtab)->rows;
}

// Moves the cursor to the first row at or after `row` that it reads.
void Seek(sqlite3_vtab_cursor* cursor, size_t row) {
    auto* own = reinterpret_cast<CatalogCursor*>(cursor);
    const std::vector<std::string>* names = reinterpret_cast<CatalogTable*>(cursor->pVtab)->names;
    const size_t end = RowsOf(cursor).size();
    while (own->filtered && row < end && !EqualsIgnoreAsciiCase((*names)[row], own->database)) {
        ++row;
    }
    own->row = row;
}

int Filter(sqlite3_vtab_cursor* cursor, int idxNum, const char*, int argc, sqlite3_value** argv) {
    auto* own = reinterpret_cast<CatalogCursor*>(cursor);
    own->filtered = idxNum == 1 && argc == 1;
    if (own->filtered) {
        const unsigned char* text = sqlite3_value_text(argv[0]);
        if (!text && sqlite3_value_type(argv[0]) != SQLITE_NULL) return SQLITE_NOMEM;
        // A NULL database names no rows, as db = NULL is never true.
        if (!text) {
            own->row = RowsOf(cursor).size();
            return SQLITE_OK;
        }
        try {
            own->database.assign(reinterpret_cast<const char*>(text),
                                 static_cast<size_t>(sqlite3_value_bytes(argv[0])));
        } catch (...) {
            return SQLITE_NOMEM;
        }
    }
    Seek(cursor, 0);
    return SQLITE_OK;
}

int Next(sqlite3_vtab_cursor* cursor) {
    Seek(cursor, reinterpret_cast<CatalogCursor*>(cursor)->row + 1);
    return SQLITE_OK;
}

int Eof(sqlite3_vtab_cursor* cursor) {
    return reinterpret_cast<CatalogCursor*>(cursor)->row >= RowsOf(cursor).size();
}

int Column(sqlite3_vtab_cursor* cursor, sqlite3_context* context, int column) {
    const CatalogRow& row = RowsOf(cursor)[reinterpret_cast<CatalogCursor*>(cursor)->row];
    const CatalogCell& cell = row[static_cast<size_t>(column)];
    switch (cell.type) {
        case SQLITE_INTEGER:
            sqlite3_result_int64(context, cell.integer);
            break;
        case SQLITE_TEXT:
            sqlite3_result_text(context, cell.text.data(), static_cast<int>(cell.text.size()),
                                SQLITE_TRANSIENT);
            break;
        case SQLITE_BLOB:
            sqlite3_result_blob(context, cell.text.data(), static_cast<int>(cell.text.size()),
                                SQLITE_TRANSIENT);
            break;
        default:
            sqlite3_result_null(context);
    }
    return SQLITE_OK;
}

int Rowid(sqlite3_vtab_cursor* cursor, sqlite3_int64* rowid) {
    *rowid = static_cast<sqlite3_int64>(reinterpret_cast<CatalogCursor*>(cursor)->row) + 1;
    return SQLITE_OK;
}

// Eponymous only (no xCreate): the table exists under the module's name in
// main without any CREATE statement; it cannot be written.
const sqlite3_module* CatalogModule() {
    static const sqlite3_module module = [] {
        sqlite3_module m{};
        m.iVersion = 1;
        m.xConnect = Connect;
        m.xBestIndex = BestIndex;
        m.xDisconnect = Disconnect;
        m.xOpen = OpenCursor;
        m.xClose = CloseCursor;
        m.xFilter = Filter;
        m.xNext = Next;
        m.xEof = Eof;
        m.xColumn = Column;
        m.xRowid = Rowid;
        return m;
    }();
    return &module;
}

void DeleteModuleData(void* data) {
    delete static_cast<ModuleData*>(data);
}

int RegisterTable(sqlite3* db, const char* name, const std::shared_ptr<const CatalogSource>& source,
                  CatalogTableKind kind, const char* declaration) {
    auto* data = new (std::nothrow) ModuleData{source, kind, declaration};
    if (!data) return SQLITE_NOMEM;
    // SQLite calls DeleteModuleData when the handle closes, and also when
    // the registration fails.
    return sqlite3_create_module_v2(db, name, CatalogModule(), data, DeleteModuleData);
}

}  // namespace

CatalogRows MakeCatalogRows(const ServerFolder& folder, std::optional<std::string_view> database) {
    std::vector<const DatabaseFile*> files;
    for (const DatabaseFile& file : folder.databases) files.push_back(&file);
    // master first, as dbid 1; user databases from 5, as SQL Server numbers them.
    std::stable_partition(files.begin(), files.end(), [](const DatabaseFile* f) {
        return EqualsIgnoreAsciiCase(f->name, u"master");
    });
    const std::u16string wanted = database ? FromUtf8(*database) : std::u16string();
    CatalogRows rows;
    int dbid = 5;
    for (const DatabaseFile* file : files) {
        const int id = EqualsIgnoreAsciiCase(file->name, u"master") ? 1 : dbid++;
        if (database && !EqualsIgnoreAsciiCase(file->name, wanted)) continue;
        const std::string name = ToUtf8(file->name);
        const std::string path = ToUtf8(file->windowsPath);
        rows.sysdatabases.push_back({Name(name),
                                     Integer(id),
                                     {SQLITE_BLOB, 0, "\x01"},
                                     Integer(0),
                                     Integer(65544),
                                     Integer(1090519040),
                                     Text("2019-04-01 10:15:42.300"),
                                     Text("1900-01-01 00:00:00.000"),
                                     Integer(0),
                                     Integer(90),
                                     Text(path),
                                     Integer(611)});
        // Log sequence numbers grow with each database's activity; the
        // differential base and the last backup are the same full backup.
        const sqlite3_int64 lsn = 48000000041600037LL + 1000000000000LL * (id - 1);
        rows.databaseFileNames.push_back(name);
        rows.databaseFiles.push_back({Name(name),
                                      Integer(1),
                                      Text(FileGuid(id, 1)),
                                      Integer(0),
                                      Text("ROWS"),
                                      Integer(1),
                                      Name(name),
                                      Text(path),
                                      Integer(0),
                                      Text("ONLINE"),
                                      Integer(1280),
                                      Integer(-1),
                                      Integer(10),
                                      Integer(0),
                                      Integer(0),
                                      Integer(0),
                                      Integer(1),
                                      Integer(0),
                                      Null(),
                                      Null(),
                                      Null(),
                                      Null(),
                                      Integer(lsn),
                                      Text(FileGuid(id, 2)),
                                      Text("2019-09-30 02:00:04.117"),
                                      Null(),
                                      Null(),
                                      Null(),
                                      Null(),
                                      Integer(lsn)});
    }
    return rows;
}

std::span<const CatalogColumn> DatabaseFilesColumns() {
    return kDatabaseFilesColumns;
}

const CatalogRows& CatalogSource::Rows() const {
    if (!rows_) rows_ = std::make_unique<const CatalogRows>(MakeCatalogRows(folder_));
    return *rows_;
}

int RegisterCatalog(sqlite3* db, std::shared_ptr<const CatalogSource> source) {
    const char* databaseFiles = nullptr;
    try {
        databaseFiles = DatabaseFilesDeclaration().c_str();
    } catch (const std::bad_alloc&) {
        return SQLITE_NOMEM;
    }
    int rc = RegisterTable(db, kCatalogSysdatabases, source, CatalogTableKind::Sysdatabases,
                           kSysdatabasesColumns);
    if (rc != SQLITE_OK) return rc;
    return RegisterTable(db, kCatalogDatabaseFiles, source, CatalogTableKind::DatabaseFiles,
                         databaseFiles);
}

}  // namespace rivo::ado::embedded
