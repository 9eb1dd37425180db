// Building SQLite database files for tests: runs SQL on a file, creating it
// when missing, and reads single values back without going through rivo.
#pragma once

#include <string>

namespace rivo::test {

// Runs `sql` (any number of statements) on the SQLite file at `path`;
// throws std::runtime_error with SQLite's message on failure.
void ExecSqliteFile(const std::string& path, const std::string& sql);

// The first column of the first row of `sql` on the file as text ("" for
// no row, "NULL" for a Null).
std::string QuerySqliteFile(const std::string& path, const std::string& sql);

}  // namespace rivo::test
