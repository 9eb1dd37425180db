// The embedded engine: a stand-in for SQL Server on SQLite. A connection
// opens its database file as "main", makes the catalog tables readable and
// runs each command through the statement translator, under the
// authorizer. The server's other databases are reached under their names:
// each is attached when a statement first names it, so that a connection
// pays for reading the schemas of the databases it uses, not of all of its
// server's. master is attached while the connection opens (the login is
// checked there), and so is any file whose header does not show a plain
// rollback-journal database: one left in WAL mode is switched while nothing
// is under way, and a file that is no database is told apart then, as
// before. SQLite attaches inside a transaction too, and a database attached
// there joins it. A read of every column of one database's
// sys.database_files is answered from that database's catalog row itself.
#include <sqlite3.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "db/ado/embedded/authorizer.h"
#include "db/ado/embedded/catalog_cursor.h"
#include "db/ado/embedded/catalog_tables.h"
#include "db/ado/embedded/database_file_names.h"
#include "db/ado/embedded/drive_c_vfs.h"
#include "db/ado/embedded/durable_commit.h"
#include "db/ado/embedded/embedded_cursor.h"
#include "db/ado/embedded/engine_database.h"
#include "db/ado/embedded/engine_errors.h"
#include "db/ado/embedded/journal_header.h"
#include "db/ado/embedded/read_only_file.h"
#include "db/ado/embedded/server_folder.h"
#include "db/ado/embedded/server_login.h"
#include "db/ado/embedded/sql_translator.h"
#include "db/ado/provider.h"
#include "util/runtime_error.h"
#include "util/text.h"

namespace rivo::ado {
namespace embedded {
namespace {

class EmbeddedProvider final : public Provider {
  public:
    ~EmbeddedProvider() override {
        try {
            Close();
        } catch (...) {
        }
    }

    void Open(const ConnectionParams& params) override {
        ConfigureSqlite();
        auto folder = FindServerFolder(params.server);
        if (!folder) throw RuntimeError(kErrProviderConnection, kNoServer);
        // The login is checked before anything else is reported: on the
        // connection once master is attached there (its schema is read by
        // then), and on a handle of its own whenever the open fails before.
        const DatabaseFile* own = FindDatabase(*folder, params.database);
        if (!own) {
            CheckLogin(*folder, params);
            throw RuntimeError(kErrProviderConnection, u"ログインで要求されたデータベース \"" +
                                                           params.database + u"\" を開けません。");
        }
        auto cannotOpen = [&](sqlite3* db, int rc) {
            CheckLogin(*folder, params);
            return CannotOpen(params.database, *own, db, rc);
        };

        auto database = std::make_shared<Database>();
        int rc = sqlite3_open_v2(
            FileUri(own->path, IsReadOnlyFile(own->path)).c_str(), &database->db,
            SQLITE_OPEN_READWRITE | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, DriveCVfsName());
        sqlite3* db = database->db;
        if (rc != SQLITE_OK) throw cannotOpen(db, rc);
        sqlite3_extended_result_codes(db, 0);
        sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
        sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
        sqlite3_busy_timeout(db, BusyMilliseconds(params.connectionTimeout));
        rc = Run(db, "SELECT count(*) FROM main.sqlite_schema");
        if (rc != SQLITE_OK) throw cannotOpen(db, rc);
        Run(db, "PRAGMA temp_store=MEMORY");
        auto catalog = std::make_shared<const CatalogSource>(*folder);
        rc = RegisterCatalog(db, catalog);
        if (rc != SQLITE_OK) throw cannotOpen(db, rc);

        catalog_ = TranslatorCatalog{};
        catalog_.versionText =
            std::string("SQLite ") + sqlite3_libversion() + " (embedded SQL Server stand-in)";
        catalog_.databases.push_back({own->name, "main", u""});
        attachLimit_ = sqlite3_limit(db, SQLITE_LIMIT_ATTACHED, -1);
        attached_ = 0;
        deferred_.clear();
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
            } else if (!EqualsIgnoreAsciiCase(file.name, u"master") &&
                       KeepsRollbackJournal(file.path)) {
                deferred_.push_back({catalog_.databases.size(), file});
            } else if (attached_ >= attachLimit_) {
                entry.broken = TooManyDatabases(file.name);
            } else {
                ++attached_;
                Attach(db, file, entry);
                if (entry.brokenNumber == kErrProviderTimeout) {
                    entry.broken.clear();
                    --attached_;
                    deferred_.push_back({catalog_.databases.size(), file});
                }
            }
            catalog_.databases.push_back(std::move(entry));
        }
        CheckLoginHere(db, *folder, params);
        if (!AllKeepRollbackJournal(db)) {
            UseRollbackJournal(db, BusyMilliseconds(params.connectionTimeout));
        }
        sqlite3_busy_timeout(db, BusyMilliseconds(params.commandTimeout));
        catalogSource_ = std::move(catalog);
        database_ = std::move(database);
    }

    void Close() override {
        if (!database_) return;
        std::shared_ptr<Database> database = std::move(database_);
        database_.reset();
        catalogSource_.reset();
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
        const Translation& translation = Translate(text);
        const TranslatedStatement& translated = translation.statement;
        UseDatabases(db, translated.databases);
        if (translated.allDatabaseFilesOf) {
            if (affected) *affected = -1;
            return ReadDatabaseFiles(catalogSource_->Folder(), *translated.allDatabaseFilesOf);
        }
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
    // Before SQLite's first use in the process: no page cache is allocated
    // in bulk. By default each database of a connection sets up twenty
    // pages at once (about 90 KB, all of it touched), where the load step
    // reads two or three pages of each of the server's six databases.
    // Pages are then allocated as they are read. Nor does SQLite keep
    // statistics of its memory, which nothing reads: they cost a global
    // mutex around every one of its allocations. When SQLite is already in
    // use (a test's own handle), the settings are refused and nothing
    // changes.
    static void ConfigureSqlite() {
        static std::once_flag once;
        std::call_once(once, [] {
            sqlite3_config(SQLITE_CONFIG_PAGECACHE, nullptr, 0, 0);
            sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
        });
    }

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

    static RuntimeError CannotOpen(const std::u16string& database, const DatabaseFile& file,
                                   sqlite3* db, int rc) {
        RaiseIfOutOfMemory(rc);
        std::u16string message =
            NamedAsOnDriveC(db ? SqliteMessage(db) : FromUtf8(sqlite3_errstr(rc)), file);
        if (IsBusy(rc)) {
            return RuntimeError(kErrProviderTimeout, kTimeout + (u" (" + message + u")"));
        }
        return RuntimeError(kErrProviderConnection, u"ログインで要求されたデータベース \"" +
                                                        database + u"\" を開けません。(" + message +
                                                        u")");
    }

    // Attaches a database file under the entry's schema; when it cannot be
    // used the entry says why (a time-out when it is locked).
    // ATTACH reads the new database's schema itself, so a file that is not
    // a database, or is locked, fails here. The journal mode is set by the
    // caller: once for all databases attached while the connection opens,
    // and for each one attached later when it is.
    static void Attach(sqlite3* db, const DatabaseFile& file, CatalogDatabase& entry) {
        std::string schema = SqlQuoteIdentifier(entry.schema);
        int rc =
            Run(db, "ATTACH DATABASE " + SqlQuote(FileUri(file.path, IsReadOnlyFile(file.path))) +
                        " AS " + schema);
        if (rc == SQLITE_OK) {
            entry.broken.clear();
            entry.brokenNumber = kErrProviderConnection;
            return;
        }
        SetBroken(entry, rc, NamedAsOnDriveC(SqliteMessage(db), file));
    }

    // The login check on the connection, through the master database it
    // has attached (or opened as its own); on a handle of its own when
    // master is not attached or cannot be read here (locked at the attach,
    // damaged, beyond the attach limit).
    void CheckLoginHere(sqlite3* db, const ServerFolder& folder,
                        const ConnectionParams& params) const {
        const DatabaseFile* master = FindDatabase(folder, u"master");
        if (!master) return;
        for (const CatalogDatabase& entry : catalog_.databases) {
            if (EqualsIgnoreAsciiCase(entry.name, master->name)) {
                if (entry.broken.empty() && !IsDeferred(entry) &&
                    CheckLoginAttached(db, entry.schema, params)) {
                    return;
                }
                break;
            }
        }
        CheckLogin(folder, params);
    }

    // Whether the connection's own database and every one attached while it
    // opened keep a rollback journal already, as their headers say now: then
    // there is nothing to switch, and no pragma is prepared for it. A file
    // switched to WAL mode by another program after this test is one
    // switched after the pragma would have run: the same as before.
    bool AllKeepRollbackJournal(sqlite3* db) const {
        if (!KeepsRollbackJournal(db, "main")) return false;
        for (const CatalogDatabase& entry : catalog_.databases) {
            if (entry.schema != "main" && entry.broken.empty() && !IsDeferred(entry) &&
                !KeepsRollbackJournal(db, entry.schema)) {
                return false;
            }
        }
        return true;
    }

    // Transactions use the rollback journal, whatever mode a file was left
    // in: one pragma switches every database of the connection, without
    // waiting. When it fails part way (a file in WAL mode that another
    // process holds), each database is switched on its own, so that one
    // refusal stops no other; the connection's own database waits up to
    // `mainWait` ms, as it did before anything was attached.
    void UseRollbackJournal(sqlite3* db, int mainWait) const {
        const int rc = Run(db, "PRAGMA journal_mode=DELETE");
        if (rc == SQLITE_OK) return;
        RaiseIfOutOfMemory(rc);
        for (const CatalogDatabase& entry : catalog_.databases) {
            if (entry.schema != "main" && entry.broken.empty() && !IsDeferred(entry)) {
                Run(db, "PRAGMA " + SqlQuoteIdentifier(entry.schema) + ".journal_mode=DELETE");
            }
        }
        sqlite3_busy_timeout(db, mainWait);
        Run(db, "PRAGMA main.journal_mode=DELETE");
        sqlite3_busy_timeout(db, 0);
    }

    static void SetBroken(CatalogDatabase& entry, int rc, const std::u16string& message) {
        RaiseIfOutOfMemory(rc);
        if (IsBusy(rc)) {
            entry.brokenNumber = kErrProviderTimeout;
            entry.broken = kTimeout + (u" (" + message + u")");
        } else {
            entry.brokenNumber = kErrProviderConnection;
            entry.broken = u"データベース \"" + entry.name + u"\" を開けません。(" + message + u")";
        }
    }

    static std::u16string TooManyDatabases(const std::u16string& name) {
        return u"データベース \"" + name +
               u"\" を開けません。一度に開けるデータベースの数を超えています。";
    }

    // Whether the database of a catalog entry is still to be attached.
    bool IsDeferred(const CatalogDatabase& entry) const {
        for (const DeferredAttach& deferred : deferred_) {
            if (&catalog_.databases[deferred.index] == &entry) return true;
        }
        return false;
    }

    // Makes the databases a statement names (their schemas) ready to use:
    // each one not yet attached is attached now, waiting up to the command
    // time-out when it is locked; one that cannot be used raises why. A
    // database that was locked stays to be attached, and is tried again by
    // the next statement that names it.
    void UseDatabases(sqlite3* db, const std::vector<std::string>& schemas) {
        for (const std::string& schema : schemas) {
            size_t index = 0;
            while (index < catalog_.databases.size() && catalog_.databases[index].schema != schema)
                ++index;
            if (index == catalog_.databases.size()) continue;
            CatalogDatabase& entry = catalog_.databases[index];
            if (!entry.broken.empty()) throw RuntimeError(entry.brokenNumber, entry.broken);
            size_t d = 0;
            while (d < deferred_.size() && deferred_[d].index != index) ++d;
            if (d == deferred_.size()) continue;
            const auto at = deferred_.begin() + static_cast<std::ptrdiff_t>(d);
            if (attached_ >= attachLimit_) {
                entry.brokenNumber = kErrProviderConnection;
                entry.broken = TooManyDatabases(entry.name);
                deferred_.erase(at);
                throw RuntimeError(entry.brokenNumber, entry.broken);
            }
            Attach(db, at->file, entry);
            if (entry.broken.empty()) {
                ++attached_;
                deferred_.erase(at);
                // Its header was a rollback journal's when the connection
                // opened; another program may have switched it since.
                if (!KeepsRollbackJournal(db, entry.schema)) {
                    Run(db, "PRAGMA " + SqlQuoteIdentifier(entry.schema) + ".journal_mode=DELETE");
                }
                continue;
            }
            RuntimeError error(entry.brokenNumber, entry.broken);
            if (entry.brokenNumber == kErrProviderTimeout) {
                entry.broken.clear();
            } else {
                deferred_.erase(at);
            }
            throw error;
        }
    }

    // A database of the server not attached yet: named by no statement so
    // far, or locked when it was last tried.
    struct DeferredAttach {
        size_t index;  // in catalog_.databases
        DatabaseFile file;
    };

    static constexpr size_t kMostTranslations = 256;

    std::shared_ptr<Database> database_;
    std::shared_ptr<const CatalogSource> catalogSource_;  // what the catalog tables serve
    TranslatorCatalog catalog_;
    std::vector<DeferredAttach> deferred_;
    int attachLimit_ = 0;
    int attached_ = 0;  // databases attached besides main
    std::unordered_map<std::u16string, std::unique_ptr<Translation>> translations_;
};

}  // namespace
}  // namespace embedded

std::unique_ptr<Provider> MakeEmbeddedProvider() {
    return std::make_unique<embedded::EmbeddedProvider>();
}

}  // namespace rivo::ado
