// Read-only database files on POSIX: no write permission bit, or no write
// access for this process.
#include "db/ado/embedded/read_only_file.h"

#include <unistd.h>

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
    return access(path.c_str(), W_OK) != 0;
}

}  // namespace rivo::ado::embedded
