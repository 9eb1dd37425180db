// Write access on POSIX: access(2) for this process's user and groups.
#include <unistd.h>

#include "db/ado/embedded/read_only_file.h"

namespace rivo::ado::embedded {

bool WriteAccessDenied(const std::string& path) {
    return access(path.c_str(), W_OK) != 0;
}

}  // namespace rivo::ado::embedded
