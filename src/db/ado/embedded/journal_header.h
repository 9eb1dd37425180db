// What a database file's header tells before the engine attaches it: a
// connection attaches a database of its server when a statement first
// names it, unless the file might need more than that (see
// embedded_provider.cpp).
#pragma once

#include <string>

namespace rivo::ado::embedded {

// Whether the file at host path `path` begins as an SQLite database that
// keeps its transactions in a rollback journal: the format's magic text and
// read and write versions 1 (WAL mode writes 2). The bytes are read as the
// engine's VFS opens the file (drive_c_vfs.h). Anything else (WAL mode,
// another kind of file, a file too short, one that cannot be opened)
// answers false.
bool KeepsRollbackJournal(const std::string& path);

}  // namespace rivo::ado::embedded
