// A database file's first bytes off Windows: the file opened beneath the
// drive C folder in one step (a link that leads outside opens nothing), read
// once and closed.
#include <errno.h>
#include <fcntl.h>
#include <unistd.h>

#include <string_view>

#include "db/ado/embedded/journal_header.h"
#include "platform/drive_c_open_posix.h"
#include "platform/file_system.h"

namespace rivo::ado::embedded {

bool ReadDatabaseFileStart(const std::string& path, unsigned char* out, size_t size) {
    // The engine names its files by joining names to the drive C folder as
    // it is given (host_path.h).
    const std::string root = platform::DriveCRoot();
    if (root.empty() || path.compare(0, root.size(), root) != 0) return false;
    size_t start = root.size();
    if (root.back() != '/') {
        if (path.size() <= start || path[start] != '/') return false;
        ++start;
    }
    const int fd =
        platform::OpenOnDriveC(std::string_view(path).substr(start), O_RDONLY | O_NONBLOCK);
    if (fd < 0) return false;
    ssize_t n;
    do {
        n = pread(fd, out, size, 0);
    } while (n < 0 && errno == EINTR);
    close(fd);
    return n == static_cast<ssize_t>(size);
}

}  // namespace rivo::ado::embedded
