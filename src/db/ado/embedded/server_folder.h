// Where the embedded engine keeps a server's databases: the folder
// C:\MSSQL\<server> on drive C, one SQLite file <database>.db per database.
// Only entries found by listing C:\MSSQL are ever opened, so no server or
// database name (with "..", "/", ";" or anything else) can reach a file
// outside that folder; an entry that is a symbolic link leading outside the
// drive C folder is not used.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rivo::ado {

struct DatabaseFile {
    std::u16string name;         // the file name without ".db", as on disk
    std::string path;            // host path, UTF-8
    std::u16string windowsPath;  // "C:\MSSQL\POS01\MSKYAK.db"
};

struct ServerFolder {
    std::string path;                     // host path, UTF-8
    std::u16string windowsPath;           // "C:\MSSQL\POS01"
    std::vector<DatabaseFile> databases;  // sorted by name, no two equal ignoring case
};

// The folder name of a server: each of \ / : * ? " < > | (and control
// characters) replaced by "_".
std::u16string ServerFolderName(std::u16string_view server);

// The server's folder with its database files, or nullopt when there is none.
std::optional<ServerFolder> FindServerFolder(std::u16string_view server);

// The database file of `database` in the folder (ignoring case), or nullptr.
const DatabaseFile* FindDatabase(const ServerFolder& folder, std::u16string_view database);

}  // namespace rivo::ado
