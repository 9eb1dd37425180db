// Host paths on POSIX: "/" between components, a relative path taken
// against getcwd(3), nothing normalized (".." may cross a link); only the
// drive C folder is named in the VFS's normal form.
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <memory>
#include <new>
#include <system_error>

#include "db/ado/embedded/drive_c_names_posix.h"
#include "db/ado/embedded/host_path.h"

namespace rivo::ado::embedded {

std::string JoinHostPath(std::string folder, std::string_view name) {
    if (!folder.empty() && folder.back() != '/') folder += '/';
    folder += name;
    return folder;
}

std::string HostDriveCRoot() {
    return AbsoluteRoot();
}

std::string AbsoluteHostPath(const std::string& path) {
    if (path.empty() || path.front() == '/') return path;
    std::unique_ptr<char, decltype(&std::free)> cwd(getcwd(nullptr, 0), &std::free);
    if (!cwd) {
        if (errno == ENOMEM) throw std::bad_alloc();
        throw std::system_error(errno, std::generic_category(), "getcwd");
    }
    return JoinHostPath(cwd.get(), path);
}

}  // namespace rivo::ado::embedded
