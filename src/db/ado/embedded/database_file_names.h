// The names of a server's database files as the engine hands them to SQLite
// (file: URIs) and as messages show them (their drive C names).
#pragma once

#include <string>

#include "db/ado/embedded/server_folder.h"

namespace rivo::ado::embedded {

// A file: URI for a path (every byte outside the unreserved set escaped),
// opened read-only or for reading and writing.
std::string FileUri(const std::string& path, bool readOnly);

// SQLite's message about a database file with the host's names of the file
// (its file: URI, its path) replaced by the name the system gives it,
// C:\MSSQL\<server>\<name>.db: no description shows a host path.
std::u16string NamedAsOnDriveC(std::u16string message, const DatabaseFile& file);

}  // namespace rivo::ado::embedded
