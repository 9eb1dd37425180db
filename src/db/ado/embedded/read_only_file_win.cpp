// Read-only database files on Windows: the read-only attribute, which the
// standard library reports as a file without write permission.
#include "db/ado/embedded/read_only_file.h"

#include <filesystem>

#include "db/ado/embedded/server_folder.h"

namespace rivo::ado::embedded {

bool IsReadOnlyFile(const std::string& path) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::perms perms = fs::status(PathFromUtf8(path), ec).permissions();
    if (ec) return false;
    return (perms & (fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write)) ==
           fs::perms::none;
}

}  // namespace rivo::ado::embedded
