// What a database file's header tells before the engine attaches it: a
// connection attaches a database of its server when a statement first
// names it, unless the file might need more than that (see
// embedded_provider.cpp).
#pragma once

#include <cstddef>
#include <string>

namespace rivo::ado::embedded {

// Whether the file at host path `path` begins as an SQLite database that
// keeps its transactions in a rollback journal: the format's magic text and
// read and write versions 1 (WAL mode writes 2). Anything else (WAL mode,
// another kind of file, a file too short, one that cannot be opened)
// answers false.
bool KeepsRollbackJournal(const std::string& path);

// Reads the first `size` bytes of the database file at host path `path`
// into `out`, without opening it as a database (no lock, no journal looked
// for); false when they cannot all be read. Off Windows the file is opened
// beneath drive C in one step, like every file of the engine.
bool ReadDatabaseFileStart(const std::string& path, unsigned char* out, size_t size);

}  // namespace rivo::ado::embedded
