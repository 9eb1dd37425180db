// The embedded engine's login check against the syslogins table of the
// server's master database.
#include "db/ado/embedded/server_login.h"

#include <sqlite3.h>

#include <string>

#include "db/ado/embedded/database_file_names.h"
#include "db/ado/embedded/drive_c_vfs.h"
#include "db/ado/embedded/engine_database.h"
#include "db/ado/embedded/engine_errors.h"
#include "util/runtime_error.h"
#include "util/text.h"

namespace rivo::ado::embedded {

void CheckLogin(const ServerFolder& folder, const ConnectionParams& params) {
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
                throw RuntimeError(kErrProviderLogin,
                                   u"ユーザー '" + params.uid + u"' はログインできませんでした。");
            }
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

}  // namespace rivo::ado::embedded
