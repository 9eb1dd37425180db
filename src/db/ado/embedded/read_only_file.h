// Whether the engine opens a database file read-only (one implementation per
// system).
#pragma once

#include <string>

namespace rivo::ado::embedded {

// A file without any write permission is opened read-only, whoever runs the
// process: it stands for a file with Windows' read-only attribute. On POSIX a
// file this process may not write is read-only too.
bool IsReadOnlyFile(const std::string& path);

}  // namespace rivo::ado::embedded
