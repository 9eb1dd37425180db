// The embedded engine's error mapping: SQLite result codes and messages to
// provider error numbers and messages.
#include "db/ado/embedded/engine_errors.h"

#include <new>

#include "util/runtime_error.h"
#include "util/text.h"

namespace rivo::ado::embedded {

std::u16string SqliteMessage(sqlite3* db) {
    return FromUtf8(sqlite3_errmsg(db));
}

void RaiseIfOutOfMemory(int rc) {
    if ((rc & 0xFF) == SQLITE_NOMEM || rc == SQLITE_IOERR_NOMEM) throw std::bad_alloc();
}

bool IsBusy(int rc) {
    return (rc & 0xFF) == SQLITE_BUSY || (rc & 0xFF) == SQLITE_LOCKED;
}

[[noreturn]] void RaiseStatementError(sqlite3* db, int rc) {
    RaiseIfOutOfMemory(rc);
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
            throw RuntimeError(kErrProviderConnection,
                               u"データベースのファイルを読み書きできません。(" + message + u")");
        default:
            throw RuntimeError(kErrProviderStatement, message);
    }
}

[[noreturn]] void RaisePrepareError(sqlite3* db, int rc, const TranslatedStatement& translated,
                                    const AuthorizerContext& context) {
    if (context.outOfMemory) throw std::bad_alloc();
    RaiseIfOutOfMemory(rc);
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
            if (EqualsIgnoreAsciiCase(written, name) || EqualsIgnoreAsciiCase(ref.table, name)) {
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

}  // namespace rivo::ado::embedded
