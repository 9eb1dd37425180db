// The SQLite VFS through which the embedded engine opens its database
// files: off Windows each file is opened beneath the drive C folder in one
// step, so a link swapped in for a database file or its folder never leads
// outside; on Windows the system's own VFS.
#pragma once

namespace rivo::ado {

// The name of the VFS to open database files with (registered on first
// use), or nullptr for SQLite's default.
const char* DriveCVfsName();

}  // namespace rivo::ado
