// The embedded engine: a stand-in for SQL Server on SQLite. A connection
// opens its database file as "main", attaches the server's other databases
// under their names, creates the catalog tables in its temp schema and runs
// each command through the statement translator.
#include <sqlite3.h>
#ifndef _WIN32
#include <unistd.h>
#endif

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "db/ado/drive_c_vfs.h"
#include "db/ado/provider.h"
#include "db/ado/server_folder.h"
#include "db/ado/sql_translator.h"
#include "db/ado/sqlite_values.h"
#include "util/runtime_error.h"
#include "util/text.h"

namespace rivo::ado {

namespace {

constexpr int32_t kLongestWaitSeconds = 9999;

const char16_t kNoServer[] = u"SQL Server が存在しないか、アクセスが拒否されました。";
const char16_t kTimeout[] = u"タイムアウトに達しました。データベースはほかの処理が使用中です。";

class EmbeddedCursor;

// An open SQLite handle and the cursors still reading from it. Closing the
// connection moves what those cursors have left to read into memory and
// closes the handle, so nothing a record set still holds keeps a lock on
// the database; the record set reads on from memory.
struct Database {
    sqlite3* db = nullptr;
    std::vector<EmbeddedCursor*> cursors;
    ~Database() { sqlite3_close_v2(db); }
};

struct StatementDeleter {
    void operator()(sqlite3_stmt* stmt) const { sqlite3_finalize(stmt); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementDeleter>;

std::u16string SqliteMessage(sqlite3* db) {
    return FromUtf8(sqlite3_errmsg(db));
}

// The provider error for an SQLite failure of a statement.
[[noreturn]] void RaiseStatementError(sqlite3* db, int rc) {
    std::u16string message = SqliteMessage(db);
    switch (rc & 0xFF) {
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            throw RuntimeError(kErrProviderTimeout, kTimeout + (u" (" + message + u")"));
        case SQLITE_READONLY:
            throw RuntimeError(
                kErrProviderStatement,
                u"データベースは読み取り専用のため更新できません。(" + message + u")");
        case SQLITE_NOTADB:
        case SQLITE_CORRUPT:
        case SQLITE_IOERR:
        case SQLITE_CANTOPEN:
        case SQLITE_FULL:
        case SQLITE_NOMEM:
            throw RuntimeError(kErrProviderConnection,
                               u"データベースのファイルを読み書きできません。(" + message + u")");
        default:
            throw RuntimeError(kErrProviderStatement, message);
    }
}

bool StartsWith(const std::string& s, const char* prefix) {
    return s.rfind(prefix, 0) == 0;
}

// A file: URI for a path (every byte outside the unreserved set escaped).
std::string FileUri(const std::string& path, bool readOnly) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string absolute = Utf8Path(std::filesystem::absolute(PathFromUtf8(path)));
    std::string uri = "file:";
    for (unsigned char c : absolute) {
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
            c == '/' || c == '-' || c == '.' || c == '_' || c == '~') {
            uri += static_cast<char>(c);
        } else {
            uri += '%';
            uri += kHex[c >> 4];
            uri += kHex[c & 15];
        }
    }
    return uri + (readOnly ? "?mode=ro" : "?mode=rw");
}

// SQLite's message about a database file with the host's names of the file
// (its file: URI, its path) replaced by the name the system gives it,
// C:\MSSQL\<server>\<name>.db: no description shows a host path.
std::u16string NamedAsOnDriveC(std::u16string message, const DatabaseFile& file) {
    const std::string absolute = std::filesystem::absolute(file.path).string();
    for (const std::string& host :
         {FileUri(file.path, false), FileUri(file.path, true), absolute, file.path}) {
        const std::u16string hostName = FromUtf8(host);
        if (hostName.empty()) continue;
        for (size_t at = message.find(hostName); at != std::u16string::npos;
             at = message.find(hostName, at + file.windowsPath.size())) {
            message.replace(at, hostName.size(), file.windowsPath);
        }
    }
    return message;
}

// A file without any write permission is opened read-only, whoever runs
// the process: it stands for a file with Windows' read-only attribute.
bool IsReadOnlyFile(const std::string& path) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::perms perms = fs::status(PathFromUtf8(path), ec).permissions();
    if (ec) return false;
    if ((perms & (fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write)) ==
        fs::perms::none) {
        return true;
    }
#ifndef _WIN32
    return access(path.c_str(), W_OK) != 0;
#else
    return false;
#endif
}

int BusyMilliseconds(int32_t seconds) {
    if (seconds <= 0 || seconds > kLongestWaitSeconds) seconds = kLongestWaitSeconds;
    return seconds * 1000;
}

// Runs a statement of the engine's own (no rows wanted); returns the SQLite
// result code.
int Run(sqlite3* db, const std::string& sql) {
    return sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
}

// What the authorizer allows while a translated statement is prepared:
// reading and writing tables, never attaching, schema changes, pragmas or
// transaction control; a table of another database only when the statement
// named it with its database.
// ASCII letter case does not matter, as SQLite matches names.
bool SameName(const char* a, std::string_view b) {
    size_t i = 0;
    for (; a[i] != '\0'; ++i) {
        if (i >= b.size()) return false;
        char x = a[i];
        char y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return i == b.size();
}

// A translated statement with what the authorizer needs, kept per text so
// that a statement issued again is translated only once.
struct Translation {
    TranslatedStatement statement;
    // The tables of other databases the statement names: schema, table (UTF-8).
    std::vector<std::pair<std::string, std::string>> foreignTables;
};

struct AuthorizerContext {
    const Translation* translation = nullptr;
    std::u16string deniedTable;
    bool deniedAction = false;
};

int Authorize(void* data, int action, const char* a3, const char* /*a4*/, const char* schema,
              const char* trigger) {
    auto* context = static_cast<AuthorizerContext*>(data);
    switch (action) {
        case SQLITE_SELECT:
        case SQLITE_FUNCTION:
        case SQLITE_RECURSIVE:
            return SQLITE_OK;
        case SQLITE_READ:
        case SQLITE_UPDATE:
        case SQLITE_INSERT:
        case SQLITE_DELETE: {
            if (trigger || !schema || !a3) return SQLITE_OK;
            if (SameName(schema, "main") || SameName(schema, "temp")) return SQLITE_OK;
            for (const auto& [refSchema, refTable] : context->translation->foreignTables) {
                if (SameName(schema, refSchema) && SameName(a3, refTable)) return SQLITE_OK;
            }
            context->deniedTable = FromUtf8(a3);
            return SQLITE_DENY;
        }
        default:
            context->deniedAction = true;
            return SQLITE_DENY;
    }
}

// A result read straight from its SQLite statement: each value is
// converted when the caller reads it, and column names and declared types
// are looked at only when first needed. When its connection closes, the
// rows it has left are read into memory and the statement is finalized.
class EmbeddedCursor final : public ProviderCursor {
  public:
    EmbeddedCursor(std::shared_ptr<Database> database, Statement stmt, bool hasRow)
        : database_(std::move(database)),
          stmt_(std::move(stmt)),
          count_(static_cast<size_t>(sqlite3_column_count(stmt_.get()))),
          pending_(hasRow),
          done_(!hasRow) {
        if (done_) sqlite3_reset(stmt_.get());  // releases the read lock at once
        database_->cursors.push_back(this);
    }

    ~EmbeddedCursor() override {
        if (!database_) return;
        auto& cursors = database_->cursors;
        cursors.erase(std::remove(cursors.begin(), cursors.end(), this), cursors.end());
    }

    EmbeddedCursor(const EmbeddedCursor&) = delete;
    EmbeddedCursor& operator=(const EmbeddedCursor&) = delete;

    // Reads the current row and the rest into memory and lets go of the
    // statement and the database. A failure while reading on is kept and
    // raised where the rows read before it end.
    void Detach() noexcept {
        if (!stmt_) return;
        try {
            ReadRest();
        } catch (const std::bad_alloc&) {
            failure_ = RuntimeError(kErrOutOfMemory, ErrorDescription(kErrOutOfMemory));
        }
        stmt_.reset();
        database_.reset();
    }

    const std::vector<std::u16string>& Names() const override {
        if (names_.size() != count_) {
            names_.clear();
            names_.reserve(count_);
            for (size_t i = 0; i < count_; ++i) {
                const char* name = sqlite3_column_name(stmt_.get(), static_cast<int>(i));
                names_.push_back(FromUtf8(name ? name : ""));
            }
        }
        return names_;
    }

    bool Next(std::vector<Value>& row) override {
        if (!Advance()) return false;
        row.resize(count_);
        for (size_t i = 0; i < count_; ++i) row[i] = Column(i);
        return true;
    }

    bool Advance() override {
        if (done_) return false;
        if (!stmt_) {
            if (rows_.empty()) {
                done_ = true;
                if (failure_) throw *failure_;
                return false;
            }
            current_ = std::move(rows_.front());
            rows_.pop_front();
            return true;
        }
        if (pending_) {
            pending_ = false;
            return true;
        }
        int rc = sqlite3_step(stmt_.get());
        if (rc == SQLITE_ROW) return true;
        done_ = true;
        sqlite3_reset(stmt_.get());
        if (rc != SQLITE_DONE) RaiseStatementError(database_->db, rc);
        return false;
    }

    Value Column(size_t index) const override {
        if (!stmt_) return current_[index];
        if (kinds_.size() != count_) {
            kinds_.clear();
            kinds_.reserve(count_);
            for (size_t i = 0; i < count_; ++i) {
                kinds_.push_back(
                    ColumnKindOf(sqlite3_column_decltype(stmt_.get(), static_cast<int>(i))));
            }
        }
        return ReadColumn(stmt_.get(), static_cast<int>(index), kinds_[index]);
    }

  private:
    void ReadRest() {
        Names();
        if (!done_) {
            if (pending_) {
                rows_.push_back(ReadRow());
            } else {
                current_ = ReadRow();
            }
            pending_ = false;
            for (;;) {
                const int rc = sqlite3_step(stmt_.get());
                if (rc == SQLITE_ROW) {
                    rows_.push_back(ReadRow());
                    continue;
                }
                if (rc != SQLITE_DONE) {
                    try {
                        RaiseStatementError(database_->db, rc);
                    } catch (const RuntimeError& e) {
                        failure_ = e;
                    }
                }
                break;
            }
        }
    }

    std::vector<Value> ReadRow() const {
        std::vector<Value> row;
        row.reserve(count_);
        for (size_t i = 0; i < count_; ++i) row.push_back(Column(i));
        return row;
    }

    std::shared_ptr<Database> database_;
    Statement stmt_;
    size_t count_;
    mutable std::vector<std::u16string> names_;
    mutable std::vector<ColumnKind> kinds_;
    bool pending_;
    bool done_;
    // After the connection closed: the current row, those still to come and
    // the failure that ended reading them.
    std::vector<Value> current_;
    std::deque<std::vector<Value>> rows_;
    std::optional<RuntimeError> failure_;
};

class EmbeddedProvider final : public Provider {
  public:
    ~EmbeddedProvider() override {
        try {
            Close();
        } catch (...) {
        }
    }

    void Open(const ConnectionParams& params) override {
        auto folder = FindServerFolder(params.server);
        if (!folder) throw RuntimeError(kErrProviderConnection, kNoServer);
        CheckLogin(*folder, params);
        const DatabaseFile* own = FindDatabase(*folder, params.database);
        if (!own) {
            throw RuntimeError(kErrProviderConnection, u"ログインで要求されたデータベース \"" +
                                                           params.database + u"\" を開けません。");
        }

        auto database = std::make_shared<Database>();
        int rc = sqlite3_open_v2(
            FileUri(own->path, IsReadOnlyFile(own->path)).c_str(), &database->db,
            SQLITE_OPEN_READWRITE | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, DriveCVfsName());
        sqlite3* db = database->db;
        if (rc != SQLITE_OK) throw CannotOpen(params.database, *own, db, rc);
        sqlite3_extended_result_codes(db, 0);
        sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
        sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
        sqlite3_busy_timeout(db, BusyMilliseconds(params.connectionTimeout));
        rc = Run(db, "SELECT count(*) FROM main.sqlite_schema");
        if (rc != SQLITE_OK) throw CannotOpen(params.database, *own, db, rc);
        Run(db, "PRAGMA main.journal_mode=DELETE");
        Run(db, "PRAGMA temp_store=MEMORY");

        catalog_ = TranslatorCatalog{};
        catalog_.versionText =
            std::string("SQLite ") + sqlite3_libversion() + " (embedded SQL Server stand-in)";
        catalog_.databases.push_back({own->name, "main", u""});
        int attachLimit = sqlite3_limit(db, SQLITE_LIMIT_ATTACHED, -1);
        int attached = 0;
        pending_.clear();
        translations_.clear();
        // The connection does not wait for the server's other databases: one
        // locked now is attached when a statement names it.
        sqlite3_busy_timeout(db, 0);
        for (const DatabaseFile& file : folder->databases) {
            if (&file == own) continue;
            CatalogDatabase entry{file.name, ToUtf8(file.name), u""};
            if (EqualsIgnoreAsciiCase(file.name, u"main") ||
                EqualsIgnoreAsciiCase(file.name, u"temp")) {
                entry.broken = u"データベース \"" + file.name + u"\" はこの名前では開けません。";
            } else if (attached >= attachLimit) {
                entry.broken = u"データベース \"" + file.name +
                               u"\" を開けません。一度に開けるデータベースの数を超えています。";
            } else {
                ++attached;
                Attach(db, file, entry);
                if (entry.brokenNumber == kErrProviderTimeout) {
                    pending_.push_back({catalog_.databases.size(), file});
                }
            }
            catalog_.databases.push_back(std::move(entry));
        }
        rc = CreateCatalog(db, *folder);
        if (rc != SQLITE_OK) throw CannotOpen(params.database, *own, db, rc);
        sqlite3_busy_timeout(db, BusyMilliseconds(params.commandTimeout));
        database_ = std::move(database);
    }

    void Close() override {
        if (!database_) return;
        std::shared_ptr<Database> database = std::move(database_);
        database_.reset();
        // Record sets still open read on from memory; their statements
        // would otherwise keep the database locked.
        while (!database->cursors.empty()) {
            EmbeddedCursor* cursor = database->cursors.back();
            database->cursors.pop_back();
            cursor->Detach();
        }
        // Nothing is left half-applied: an open transaction ends unkept.
        if (!sqlite3_get_autocommit(database->db)) Run(database->db, "ROLLBACK");
        sqlite3_close_v2(database->db);
        database->db = nullptr;
    }

    std::unique_ptr<ProviderCursor> Execute(const std::u16string& text,
                                            int32_t* affected) override {
        sqlite3* db = Db();
        if (!pending_.empty()) AttachPending(db, text);
        const Translation& translation = Translate(text);
        const TranslatedStatement& translated = translation.statement;
        AuthorizerContext context;
        context.translation = &translation;
        sqlite3_set_authorizer(db, Authorize, &context);
        sqlite3_stmt* raw = nullptr;
        const char* tail = nullptr;
        int rc = sqlite3_prepare_v2(db, translated.sql.c_str(),
                                    static_cast<int>(translated.sql.size()), &raw, &tail);
        sqlite3_set_authorizer(db, nullptr, nullptr);
        Statement stmt(raw);
        if (rc != SQLITE_OK) RaisePrepareError(db, rc, translated, context);
        if (!stmt) {
            throw RuntimeError(kErrProviderStatement,
                               u"組み込みエンジンでは実行できない SQL 文です: SQL 文が空です。");
        }
        if (tail && std::string_view(tail).find_first_not_of(" \t\r\n") != std::string_view::npos) {
            throw RuntimeError(
                kErrProviderStatement,
                u"組み込みエンジンでは実行できない SQL 文です: 複数の文は一度に実行できません。");
        }

        bool readOnly = sqlite3_stmt_readonly(stmt.get()) != 0;
        if (affected) *affected = -1;
        if (sqlite3_column_count(stmt.get()) == 0) {
            rc = sqlite3_step(stmt.get());
            if (rc != SQLITE_DONE && rc != SQLITE_ROW) {
                sqlite3_reset(stmt.get());
                RaiseStatementError(db, rc);
            }
            if (affected && !readOnly) *affected = sqlite3_changes(db);
            return nullptr;
        }
        rc = sqlite3_step(stmt.get());
        if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
            sqlite3_reset(stmt.get());
            RaiseStatementError(db, rc);
        }
        return std::make_unique<EmbeddedCursor>(database_, std::move(stmt), rc == SQLITE_ROW);
    }

    void BeginTrans() override {
        sqlite3* db = Db();
        if (!sqlite3_get_autocommit(db)) {
            throw RuntimeError(kErrTransactionExists, ErrorDescription(kErrTransactionExists));
        }
        int rc = Run(db, "BEGIN");
        if (rc != SQLITE_OK) RaiseStatementError(db, rc);
    }

    void CommitTrans() override { EndTransaction("COMMIT"); }
    void RollbackTrans() override { EndTransaction("ROLLBACK"); }

    void SetCommandTimeout(int32_t seconds) override {
        if (database_) sqlite3_busy_timeout(database_->db, BusyMilliseconds(seconds));
    }

  private:
    // The translation of `text`, made once per text and connection.
    const Translation& Translate(const std::u16string& text) {
        auto found = translations_.find(text);
        if (found != translations_.end()) return *found->second;
        auto translation = std::make_unique<Translation>();
        translation->statement = TranslateStatement(text, catalog_);
        for (const TableReference& ref : translation->statement.tables) {
            if (ref.schema != "main")
                translation->foreignTables.emplace_back(ref.schema, ToUtf8(ref.table));
        }
        // A bounded memory: a connection that issues many different texts
        // starts over rather than growing.
        if (translations_.size() >= kMostTranslations) translations_.clear();
        return *translations_.emplace(text, std::move(translation)).first->second;
    }

    sqlite3* Db() const {
        if (!database_) RaiseError(kErrObjectClosed);
        return database_->db;
    }

    void EndTransaction(const char* sql) {
        sqlite3* db = Db();
        // SQLite may have ended the transaction itself after a failure
        // (a full disk, an interrupted write): then there is none to end.
        if (sqlite3_get_autocommit(db)) {
            throw RuntimeError(kErrNoTransaction, ErrorDescription(kErrNoTransaction));
        }
        const bool commit = std::string_view(sql) == "COMMIT";
        std::vector<WrittenFile> written;
        if (commit) written = WrittenFiles(db);
        int rc = Run(db, sql);
        if (rc == SQLITE_OK) return;
        if (commit && CommitTookPlace(db, written)) return;
        RaiseStatementError(db, rc);
    }

    // A database file the open transaction writes, with the change counter
    // in its header (bytes 24-27) as the file holds it before the commit.
    struct WrittenFile {
        std::string schema;
        uint32_t counter = 0;
    };

    static sqlite3_file* FileOf(sqlite3* db, const std::string& schema) {
        sqlite3_file* file = nullptr;
        if (sqlite3_file_control(db, schema.c_str(), SQLITE_FCNTL_FILE_POINTER, &file) !=
                SQLITE_OK ||
            !file || !file->pMethods) {
            return nullptr;
        }
        return file;
    }

    // The change counter as the file on disk holds it (not SQLite's cache).
    static std::optional<uint32_t> DiskCounter(sqlite3* db, const std::string& schema) {
        sqlite3_file* file = FileOf(db, schema);
        unsigned char bytes[4] = {};
        if (!file || file->pMethods->xRead(file, bytes, 4, 24) != SQLITE_OK) return std::nullopt;
        return (uint32_t{bytes[0]} << 24) | (uint32_t{bytes[1]} << 16) | (uint32_t{bytes[2]} << 8) |
               uint32_t{bytes[3]};
    }

    static std::vector<WrittenFile> WrittenFiles(sqlite3* db) {
        std::vector<WrittenFile> written;
        for (int i = 0;; ++i) {
            const char* name = sqlite3_db_name(db, i);
            if (!name) break;
            if (sqlite3_txn_state(db, name) != SQLITE_TXN_WRITE) continue;
            std::optional<uint32_t> counter = DiskCounter(db, name);
            // A file whose header cannot be read leaves a failed commit
            // reported as failed.
            written.push_back({name, counter.value_or(0)});
            if (!counter) written.back().schema.clear();
        }
        return written;
    }

    // Whether a COMMIT that reported an error has nevertheless made the change
    // durable, as when the error came after the journal was deleted (the
    // commit point of the rollback journal), e.g. from releasing a lock. The
    // transaction must be over (SQLite ends it after a failed commit, with or
    // without the change), no file may have a journal left (a hot journal
    // undoes the change at the next open), and every written file must hold
    // the change counter one above its count before the commit: SQLite
    // increments it once when a change reaches the file, and a commit undone
    // puts the old header back.
    static bool CommitTookPlace(sqlite3* db, const std::vector<WrittenFile>& written) {
        if (!sqlite3_get_autocommit(db) || written.empty()) return false;
        for (const WrittenFile& w : written) {
            if (w.schema.empty()) return false;
            std::optional<uint32_t> now = DiskCounter(db, w.schema);
            if (!now || *now != w.counter + 1) return false;
            sqlite3_vfs* vfs = nullptr;
            const char* path = sqlite3_db_filename(db, w.schema.c_str());
            if (sqlite3_file_control(db, w.schema.c_str(), SQLITE_FCNTL_VFS_POINTER, &vfs) !=
                    SQLITE_OK ||
                !vfs || !path || !*path) {
                return false;
            }
            const std::string journal = std::string(path) + "-journal";
            int exists = 1;
            if (vfs->xAccess(vfs, journal.c_str(), SQLITE_ACCESS_EXISTS, &exists) != SQLITE_OK ||
                exists) {
                return false;
            }
        }
        return true;
    }

    static RuntimeError CannotOpen(const std::u16string& database, const DatabaseFile& file,
                                   sqlite3* db, int rc) {
        std::u16string message =
            NamedAsOnDriveC(db ? SqliteMessage(db) : FromUtf8(sqlite3_errstr(rc)), file);
        if ((rc & 0xFF) == SQLITE_BUSY || (rc & 0xFF) == SQLITE_LOCKED) {
            return RuntimeError(kErrProviderTimeout, kTimeout + (u" (" + message + u")"));
        }
        return RuntimeError(kErrProviderConnection, u"ログインで要求されたデータベース \"" +
                                                        database + u"\" を開けません。(" + message +
                                                        u")");
    }

    // Attaches a database file under the entry's schema; when it cannot be
    // used the entry says why (a time-out when it is locked).
    static void Attach(sqlite3* db, const DatabaseFile& file, CatalogDatabase& entry) {
        std::string schema = SqlQuoteIdentifier(entry.schema);
        int rc =
            Run(db, "ATTACH DATABASE " + SqlQuote(FileUri(file.path, IsReadOnlyFile(file.path))) +
                        " AS " + schema);
        if (rc == SQLITE_OK) {
            rc = Run(db, "SELECT count(*) FROM " + schema + ".sqlite_schema");
            if (rc == SQLITE_OK) {
                Run(db, "PRAGMA " + schema + ".journal_mode=DELETE");
                entry.broken.clear();
                entry.brokenNumber = kErrProviderConnection;
                return;
            }
            std::u16string message = NamedAsOnDriveC(SqliteMessage(db), file);
            Run(db, "DETACH DATABASE " + schema);
            SetBroken(entry, rc, message);
            return;
        }
        SetBroken(entry, rc, NamedAsOnDriveC(SqliteMessage(db), file));
    }

    static void SetBroken(CatalogDatabase& entry, int rc, const std::u16string& message) {
        if ((rc & 0xFF) == SQLITE_BUSY || (rc & 0xFF) == SQLITE_LOCKED) {
            entry.brokenNumber = kErrProviderTimeout;
            entry.broken = kTimeout + (u" (" + message + u")");
        } else {
            entry.brokenNumber = kErrProviderConnection;
            entry.broken = u"データベース \"" + entry.name + u"\" を開けません。(" + message + u")";
        }
    }

    // Attaches the databases that were locked at open and that `text` may
    // name, waiting up to the command time-out for each. Outside a
    // transaction only: SQLite attaches nothing inside one.
    void AttachPending(sqlite3* db, const std::u16string& text) {
        if (!sqlite3_get_autocommit(db)) return;
        std::u16string lowered = AsciiLower(text);
        for (size_t i = 0; i < pending_.size();) {
            CatalogDatabase& entry = catalog_.databases[pending_[i].index];
            if (lowered.find(AsciiLower(entry.name)) == std::u16string::npos) {
                ++i;
                continue;
            }
            Attach(db, pending_[i].file, entry);
            translations_.clear();
            if (entry.brokenNumber == kErrProviderTimeout) {
                ++i;
            } else {
                pending_.erase(pending_.begin() + static_cast<std::ptrdiff_t>(i));
            }
        }
    }

    // The catalog tables behind master.dbo.sysdatabases and
    // <DB>.sys.database_files: one row per database file of the server, with
    // SQL Server's own columns and types (the declared types give the values
    // their SQL Server types when read). The rows look like those of a
    // database in daily use: created in 2019, backed up, so its log sequence
    // numbers are far beyond Currency's range.
    static int CreateCatalog(sqlite3* db, const ServerFolder& folder) {
        std::string sql =
            std::string("CREATE TEMP TABLE ") + kCatalogSysdatabases +
            "(name SYSNAME COLLATE NOCASE, dbid SMALLINT, sid VARBINARY(85), mode SMALLINT,"
            " status INT, status2 INT, crdate DATETIME, reserved DATETIME, category INT,"
            " cmptlevel TINYINT, filename NVARCHAR(260), version SMALLINT);"
            "CREATE TEMP TABLE " +
            kCatalogDatabaseFiles +
            "(db SYSNAME COLLATE NOCASE, file_id INT, file_guid UNIQUEIDENTIFIER, type TINYINT,"
            " type_desc NVARCHAR(60), data_space_id INT, name SYSNAME COLLATE NOCASE,"
            " physical_name NVARCHAR(260), state TINYINT, state_desc NVARCHAR(60), size INT,"
            " max_size INT, growth INT, is_media_read_only BIT, is_read_only BIT, is_sparse BIT,"
            " is_percent_growth BIT, is_name_reserved BIT, create_lsn NUMERIC(25,0),"
            " drop_lsn NUMERIC(25,0), read_only_lsn NUMERIC(25,0), read_write_lsn NUMERIC(25,0),"
            " differential_base_lsn NUMERIC(25,0), differential_base_guid UNIQUEIDENTIFIER,"
            " differential_base_time DATETIME, redo_start_lsn NUMERIC(25,0),"
            " redo_start_fork_guid UNIQUEIDENTIFIER, redo_target_lsn NUMERIC(25,0),"
            " redo_target_fork_guid UNIQUEIDENTIFIER, backup_lsn NUMERIC(25,0));";
        std::vector<const DatabaseFile*> files;
        for (const DatabaseFile& file : folder.databases) files.push_back(&file);
        // master first, as dbid 1; user databases from 5, as SQL Server numbers them.
        std::stable_partition(files.begin(), files.end(), [](const DatabaseFile* f) {
            return EqualsIgnoreAsciiCase(f->name, u"master");
        });
        int dbid = 5;
        for (const DatabaseFile* file : files) {
            std::string name = SqlQuote(ToUtf8(file->name));
            std::string path = SqlQuote(ToUtf8(file->windowsPath));
            int id = EqualsIgnoreAsciiCase(file->name, u"master") ? 1 : dbid++;
            std::string n = std::to_string(id);
            sql += std::string("INSERT INTO temp.") + kCatalogSysdatabases + " VALUES(" + name +
                   "," + n + ",x'01',0,65544,1090519040,'2019-04-01 10:15:42.300'," +
                   "'1900-01-01 00:00:00.000',0,90," + path + ",611);";
            // Log sequence numbers grow with each database's activity; the
            // differential base and the last backup are the same full backup.
            std::string lsn = std::to_string(48000000041600037LL + 1000000000000LL * (id - 1));
            sql += std::string("INSERT INTO temp.") + kCatalogDatabaseFiles + " VALUES(" + name +
                   ",1," + FileGuid(id, 1) + ",0,'ROWS',1," + name + "," + path +
                   ",0,'ONLINE',1280,-1,10,0,0,0,1,0,NULL,NULL,NULL,NULL," + lsn + "," +
                   FileGuid(id, 2) + ",'2019-09-30 02:00:04.117',NULL,NULL,NULL,NULL," + lsn + ");";
        }
        return Run(db, sql);
    }

    // A fixed GUID literal for the catalog: one per database and use.
    static std::string FileGuid(int dbid, int use) {
        char text[48];
        std::snprintf(text, sizeof text, "'%08X-5C1E-4D2A-9B%02X-0C29A1E3%04X'",
                      0x6F9619FFu + static_cast<unsigned>(dbid), use,
                      static_cast<unsigned>(dbid * 16 + use));
        return text;
    }

    // Logins: a server whose master.db holds syslogins(name, password)
    // admits only the logins listed there.
    static void CheckLogin(const ServerFolder& folder, const ConnectionParams& params) {
        const DatabaseFile* master = FindDatabase(folder, u"master");
        if (!master) return;
        Database check;
        int rc = sqlite3_open_v2(FileUri(master->path, true).c_str(), &check.db,
                                 SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX,
                                 DriveCVfsName());
        if (rc == SQLITE_OK) {
            sqlite3_busy_timeout(check.db, BusyMilliseconds(params.connectionTimeout));
            sqlite3_stmt* raw = nullptr;
            rc = sqlite3_prepare_v2(check.db,
                                    "SELECT count(*) FROM main.sqlite_schema WHERE type IN "
                                    "('table','view') AND name = 'syslogins' COLLATE NOCASE",
                                    -1, &raw, nullptr);
            Statement hasTable(raw);
            if (rc == SQLITE_OK) rc = sqlite3_step(hasTable.get());
            if (rc == SQLITE_ROW && sqlite3_column_int(hasTable.get(), 0) == 0) return;
            if (rc == SQLITE_ROW) {
                raw = nullptr;
                rc = sqlite3_prepare_v2(check.db,
                                        "SELECT count(*) FROM main.syslogins WHERE name = ?1 "
                                        "COLLATE NOCASE AND password = ?2",
                                        -1, &raw, nullptr);
                Statement login(raw);
                if (rc == SQLITE_OK) {
                    std::string uid = ToUtf8(params.uid);
                    std::string pwd = ToUtf8(params.pwd);
                    sqlite3_bind_text(login.get(), 1, uid.data(), static_cast<int>(uid.size()),
                                      SQLITE_TRANSIENT);
                    sqlite3_bind_text(login.get(), 2, pwd.data(), static_cast<int>(pwd.size()),
                                      SQLITE_TRANSIENT);
                    rc = sqlite3_step(login.get());
                }
                if (rc == SQLITE_ROW) {
                    if (sqlite3_column_int(login.get(), 0) > 0) return;
                    throw RuntimeError(kErrProviderLogin, u"ユーザー '" + params.uid +
                                                              u"' はログインできませんでした。");
                }
            }
        }
        if ((rc & 0xFF) == SQLITE_BUSY || (rc & 0xFF) == SQLITE_LOCKED) {
            throw RuntimeError(kErrProviderTimeout, kTimeout);
        }
        // A master database that cannot be read admits no one.
        throw RuntimeError(kErrProviderConnection,
                           std::u16string(kNoServer) + u" (" +
                               FromUtf8(check.db ? sqlite3_errmsg(check.db) : sqlite3_errstr(rc)) +
                               u")");
    }

    [[noreturn]] static void RaisePrepareError(sqlite3* db, int rc,
                                               const TranslatedStatement& translated,
                                               const AuthorizerContext& context) {
        if (!context.deniedTable.empty()) {
            throw RuntimeError(kErrProviderInvalidObject,
                               u"オブジェクト名 '" + context.deniedTable + u"' が無効です。");
        }
        if (context.deniedAction) {
            throw RuntimeError(
                kErrProviderStatement,
                u"組み込みエンジンでは実行できない SQL 文です: この操作は許可されていません。");
        }
        std::string message = sqlite3_errmsg(db);
        if (StartsWith(message, "no such table: ")) {
            std::u16string name = FromUtf8(message.substr(15));
            for (const TableReference& ref : translated.tables) {
                std::u16string written = FromUtf8(ref.schema) + u"." + ref.table;
                if (EqualsIgnoreAsciiCase(written, name) ||
                    EqualsIgnoreAsciiCase(ref.table, name)) {
                    name = ref.original;
                    break;
                }
            }
            throw RuntimeError(kErrProviderInvalidObject,
                               u"オブジェクト名 '" + name + u"' が無効です。");
        }
        if (StartsWith(message, "no such column: ")) {
            throw RuntimeError(kErrProviderStatement,
                               u"列名 '" + FromUtf8(message.substr(16)) + u"' が無効です。");
        }
        RaiseStatementError(db, rc);
    }

    // A database of the server that was locked when the connection opened.
    struct PendingAttach {
        size_t index;  // in catalog_.databases
        DatabaseFile file;
    };

    static constexpr size_t kMostTranslations = 256;

    std::shared_ptr<Database> database_;
    TranslatorCatalog catalog_;
    std::vector<PendingAttach> pending_;
    std::unordered_map<std::u16string, std::unique_ptr<Translation>> translations_;
};

}  // namespace

std::unique_ptr<Provider> MakeEmbeddedProvider() {
    return std::make_unique<EmbeddedProvider>();
}

}  // namespace rivo::ado
