// SQLite's failures as the provider errors that SQL Server's OLE DB provider
// reports for the same situations, with its numbers and Japanese messages.
#pragma once

#include <sqlite3.h>

#include <string>

#include "db/ado/embedded/authorizer.h"
#include "db/ado/embedded/sql_translator.h"

namespace rivo::ado::embedded {

inline constexpr char16_t kNoServer[] = u"SQL Server が存在しないか、アクセスが拒否されました。";
inline constexpr char16_t kTimeout[] =
    u"タイムアウトに達しました。データベースはほかの処理が使用中です。";

// SQLite's last message on the handle.
std::u16string SqliteMessage(sqlite3* db);

// Whether an SQLite result code says the database is busy or locked.
bool IsBusy(int rc);

// Memory that ran out (SQLite's own, or the VFS's or the authorizer's) is
// thrown as std::bad_alloc, not as a provider error: the failure keeps its
// kind, no trap for the provider's errors takes it for one, and it is
// reported as the run-time error for memory.
void RaiseIfOutOfMemory(int rc);

// The provider error for an SQLite failure of a statement (memory as above).
[[noreturn]] void RaiseStatementError(sqlite3* db, int rc);

// The provider error for a statement that SQLite could not prepare: a table
// or action the authorizer denied, a table or column that does not exist
// (named as the statement wrote it), or any other failure.
[[noreturn]] void RaisePrepareError(sqlite3* db, int rc, const TranslatedStatement& translated,
                                    const AuthorizerContext& context);

}  // namespace rivo::ado::embedded
