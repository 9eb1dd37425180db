// Read-only database files: the permission bits the standard library
// reports (Windows' read-only attribute shows as no write permission), then
// the system's own answer for this process.
#include "db/ado/embedded/read_only_file.h"

#include <filesystem>

#include "db/ado/embedded/server_folder.h"

namespace rivo::ado::embedded {

bool IsReadOnlyFile(const std::string& path) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::perms perms = fs::status(PathFromUtf8(path), ec).permissions();
    if (ec) return false;
    if ((perms & (fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write)) ==
        fs::perms::none) {
        return true;
    }
    return WriteAccessDenied(path);
}

}  // namespace rivo::ado::embedded
