// Whether the engine opens a database file read-only.
#pragma once

#include <string>

namespace rivo::ado::embedded {

// A file that stands for one with Windows' read-only attribute is opened
// read-only, whoever runs the process: on Windows the attribute itself, on
// POSIX a file without any write permission bit. So is a file that the
// system denies this process to write (POSIX: access(2)). A file whose
// attributes cannot be read is not read-only; opening it tells the rest.
bool IsReadOnlyFile(const std::string& path);

}  // namespace rivo::ado::embedded
