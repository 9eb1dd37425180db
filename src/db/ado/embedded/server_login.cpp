// The embedded engine's login check against the syslogins table of the
// server's master database: on the connection itself when master is
// attached there, else on a handle of its own.
#include "db/ado/embedded/server_login.h"

#include <sqlite3.h>

#include <optional>
#include <string>

#include "db/ado/embedded/database_file_names.h"
#include "db/ado/embedded/drive_c_vfs.h"
#include "db/ado/embedded/engine_database.h"
#include "db/ado/embedded/engine_errors.h"
#include "db/ado/embedded/sql_translator.h"
#include "util/runtime_error.h"
#include "util/text.h"

namespace rivo::ado::embedded {

namespace {

enum class Verdict { Admitted, Refused, Unread };

// Whether the master database reached as `schema` (quoted) on `db` has a
// login table (or view); nullopt, with SQLite's code in `rc`, when its
// catalog cannot be read.
std::optional<bool> HasLoginTable(sqlite3* db, const std::string& schema, int& rc) {
    sqlite3_stmt* raw = nullptr;
    const std::string sql = "SELECT count(*) FROM " + schema +
                            ".sqlite_schema WHERE type IN ('table','view') AND name = "
                            "'syslogins' COLLATE NOCASE";
    rc = sqlite3_prepare_v2(db, sql.c_str(), -1, &raw, nullptr);
    Statement hasTable(raw);
    if (rc == SQLITE_OK) rc = sqlite3_step(hasTable.get());
    if (rc != SQLITE_ROW) return std::nullopt;
    return sqlite3_column_int(hasTable.get(), 0) != 0;
}

// What the login table of the master database reached as `schema` (quoted)
// on `db` says of the login; Unread, with SQLite's code in `rc`, when it
// cannot be read. A master database without the table admits everyone.
// The login is looked up first: a statement that prepares names a table or
// view that is there, so the catalog is asked only when it does not.
Verdict ReadLogins(sqlite3* db, const std::string& schema, const ConnectionParams& params,
                   int& rc) {
    sqlite3_stmt* raw = nullptr;
    const std::string loginSql = "SELECT count(*) FROM " + schema +
                                 ".syslogins WHERE name = ?1 COLLATE NOCASE AND password = ?2";
    rc = sqlite3_prepare_v2(db, loginSql.c_str(), -1, &raw, nullptr);
    Statement login(raw);
    if (rc != SQLITE_OK) {
        if (rc == SQLITE_NOMEM) return Verdict::Unread;
        const int prepared = rc;
        const std::optional<bool> hasTable = HasLoginTable(db, schema, rc);
        if (!hasTable) return Verdict::Unread;
        if (!*hasTable) return Verdict::Admitted;
        // The table is there and the lookup does not prepare (a column is
        // missing): prepared once more, so that SQLite's message on `db`
        // says why, not what the catalog query left there.
        sqlite3_stmt* again = nullptr;
        rc = sqlite3_prepare_v2(db, loginSql.c_str(), -1, &again, nullptr);
        sqlite3_finalize(again);
        if (rc == SQLITE_OK) rc = prepared;
        return Verdict::Unread;
    }
    const std::string uid = ToUtf8(params.uid);
    const std::string pwd = ToUtf8(params.pwd);
    sqlite3_bind_text(login.get(), 1, uid.data(), static_cast<int>(uid.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(login.get(), 2, pwd.data(), static_cast<int>(pwd.size()), SQLITE_TRANSIENT);
    rc = sqlite3_step(login.get());
    if (rc != SQLITE_ROW) return Verdict::Unread;
    return sqlite3_column_int(login.get(), 0) > 0 ? Verdict::Admitted : Verdict::Refused;
}

[[noreturn]] void RaiseRefused(const ConnectionParams& params) {
    throw RuntimeError(kErrProviderLogin,
                       u"ユーザー '" + params.uid + u"' はログインできませんでした。");
}

}  // namespace

void CheckLogin(const ServerFolder& folder, const ConnectionParams& params) {
    const DatabaseFile* master = FindDatabase(folder, u"master");
    if (!master) return;
    Database check;
    int rc = sqlite3_open_v2(FileUri(master->path, true).c_str(), &check.db,
                             SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX,
                             DriveCVfsName());
    if (rc == SQLITE_OK) {
        sqlite3_busy_timeout(check.db, BusyMilliseconds(params.connectionTimeout));
        switch (ReadLogins(check.db, "main", params, rc)) {
            case Verdict::Admitted:
                return;
            case Verdict::Refused:
                RaiseRefused(params);
            case Verdict::Unread:
                break;
        }
    }
    RaiseIfOutOfMemory(rc);
    if (IsBusy(rc)) {
        throw RuntimeError(kErrProviderTimeout, kTimeout);
    }
    // A master database that cannot be read admits no one.
    throw RuntimeError(kErrProviderConnection,
                       std::u16string(kNoServer) + u" (" +
                           FromUtf8(check.db ? sqlite3_errmsg(check.db) : sqlite3_errstr(rc)) +
                           u")");
}

bool CheckLoginAttached(sqlite3* db, const std::string& schema, const ConnectionParams& params) {
    int rc = SQLITE_OK;
    switch (ReadLogins(db, SqlQuoteIdentifier(schema), params, rc)) {
        case Verdict::Admitted:
            return true;
        case Verdict::Refused:
            RaiseRefused(params);
        case Verdict::Unread:
            break;
    }
    RaiseIfOutOfMemory(rc);
    return false;
}

}  // namespace rivo::ado::embedded
