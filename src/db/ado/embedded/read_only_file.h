// Whether the engine opens a database file read-only.
#pragma once

#include <string>

namespace rivo::ado::embedded {

// A file without any write permission is opened read-only, whoever runs the
// process: it stands for a file with Windows' read-only attribute. So is a
// file that the system denies this process to write.
bool IsReadOnlyFile(const std::string& path);

// Whether the system denies this process write access to an existing file
// that has some write permission (one implementation per system).
bool WriteAccessDenied(const std::string& path);

}  // namespace rivo::ado::embedded
