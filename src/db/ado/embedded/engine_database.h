// An open SQLite database of the embedded engine and the small pieces every
// part of the engine uses with it: the statement handle, a statement of the
// engine's own, and how long a busy database is waited for.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace rivo::ado::embedded {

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

// Runs a statement of the engine's own (no rows wanted); returns the SQLite
// result code.
int Run(sqlite3* db, const std::string& sql);

// The busy time-out in milliseconds for a time-out in seconds; 0 and
// anything out of range wait the longest time.
int BusyMilliseconds(int32_t seconds);

}  // namespace rivo::ado::embedded
