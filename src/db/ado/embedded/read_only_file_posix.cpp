// Read-only database files on POSIX: no write permission bit, or write
// access denied by access(2) for this process's user and groups.
#include <sys/stat.h>
#include <unistd.h>

#include "db/ado/embedded/read_only_file.h"

namespace rivo::ado::embedded {

bool IsReadOnlyFile(const std::string& path) {
    struct stat status {};
    if (stat(path.c_str(), &status) != 0) return false;
    if ((status.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) return true;
    return access(path.c_str(), W_OK) != 0;
}

}  // namespace rivo::ado::embedded
