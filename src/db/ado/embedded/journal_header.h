// What a database file's header tells of its journal: before the engine
// attaches a file (a connection attaches a database of its server when a
// statement first names it, unless the file might need more than that; see
// embedded_provider.cpp), and, once a file is open on a connection, whether
// it still has to be switched to the rollback journal.
#pragma once

#include <sqlite3.h>

#include <string>

namespace rivo::ado::embedded {

// Whether the file at host path `path` begins as an SQLite database that
// keeps its transactions in a rollback journal: the format's magic text and
// read and write versions 1 (WAL mode writes 2). The bytes are read as the
// engine's VFS opens the file (drive_c_vfs.h). Anything else (WAL mode,
// another kind of file, a file too short, one that cannot be opened)
// answers false.
bool KeepsRollbackJournal(const std::string& path);

// The same judgement of the database open on `db` as `schema` ("main" or an
// attached name, unquoted), its first bytes read through the connection's
// own open file: no new open. A read that fails answers false.
bool KeepsRollbackJournal(sqlite3* db, const std::string& schema);

}  // namespace rivo::ado::embedded
