// The SQLite VFS through which the embedded engine opens its database
// files: off Windows each file is opened beneath the drive C folder in one
// step, so a link swapped in for a database file or its folder never leads
// outside; on Windows the system's own VFS.
#pragma once

#include <cstddef>
#include <string>

namespace rivo::ado {

// The name of the VFS to open database files with (registered on first
// use), or nullptr for SQLite's default.
const char* DriveCVfsName();

// Reads the first `size` bytes of the database file named `name` (an
// absolute host path, as the engine names files to SQLite) into `out`,
// opened as the VFS opens it but not as a database: no lock is taken and no
// journal looked for. False when they cannot all be read.
bool ReadDatabaseFileStart(const std::string& name, unsigned char* out, size_t size);

}  // namespace rivo::ado
