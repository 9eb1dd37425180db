// Previous-instance test off Windows: flock on a per-user lock file. When
// that file cannot be used (its folder is missing or read-only, the path is
// a folder), a name in Linux's abstract socket namespace, which needs no
// file system, takes its place. Both go with the process, so a crashed
// instance never leaves them behind.
#include "platform/single_instance.h"

#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <mutex>

namespace rivo::platform {

namespace {

struct LockState {
    std::mutex mutex;
    bool tried = false;
    bool held = false;
    int fd = -1;
};

LockState& State() {
    static LockState state;
    return state;
}

enum class Outcome { Held, Taken, Unusable };

Outcome LockFile(const std::string& path, int& fd) {
    fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) return Outcome::Unusable;
    if (flock(fd, LOCK_EX | LOCK_NB) == 0) return Outcome::Held;
    const int error = errno;
    close(fd);
    fd = -1;
    return error == EWOULDBLOCK ? Outcome::Taken : Outcome::Unusable;
}

// Binds the process's name in the abstract namespace (sun_path begins with
// a NUL); the name is the one fd's: no other socket can bind it while the
// process lives.
Outcome AbstractName(const std::string& name, int& fd) {
    fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return Outcome::Unusable;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const size_t length = std::min(name.size(), sizeof address.sun_path - 1);
    std::memcpy(address.sun_path + 1, name.data(), length);
    const auto size = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + length);
    if (bind(fd, reinterpret_cast<const sockaddr*>(&address), size) == 0) return Outcome::Held;
    const int error = errno;
    close(fd);
    fd = -1;
    return error == EADDRINUSE ? Outcome::Taken : Outcome::Unusable;
}

// The name used when the lock file cannot be: "rivo-<uid>-" and a digest of
// the lock file's path (without the leading NUL).
std::string SocketName() {
    // FNV-1a of the lock file's path: instances that share a lock file share
    // the name, and the name stays short whatever the path.
    uint64_t hash = 14695981039346656037ull;
    for (unsigned char c : SingleInstanceLockPath()) {
        hash = (hash ^ c) * 1099511628211ull;
    }
    char digits[17];
    std::snprintf(digits, sizeof digits, "%016llx", static_cast<unsigned long long>(hash));
    return "rivo-" + std::to_string(getuid()) + "-" + digits;
}

}  // namespace

std::string SingleInstanceLockPath() {
    const char* path = getenv("RIVO_LOCK_FILE");
    if (path != nullptr && *path != '\0') return path;
    const char* runtime = getenv("XDG_RUNTIME_DIR");
    if (runtime != nullptr && *runtime != '\0') return std::string(runtime) + "/rivo.lock";
    return "/tmp/rivo-" + std::to_string(getuid()) + ".lock";
}

bool AcquireSingleInstance() {
    LockState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (s.tried) return s.held;
    s.tried = true;
    int fd = -1;
    Outcome outcome = LockFile(SingleInstanceLockPath(), fd);
    if (outcome == Outcome::Unusable) outcome = AbstractName(SocketName(), fd);
    // With neither there is no way to see another instance; the tool then
    // runs rather than refusing for a reason the user cannot see.
    s.held = outcome != Outcome::Taken;
    s.fd = fd;  // kept open: the lock lasts as long as the process
    return s.held;
}

bool PrevInstance() {
    return !AcquireSingleInstance();
}

void ReleaseSingleInstance() {
    LockState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (s.fd >= 0) close(s.fd);
    s.fd = -1;
    s.tried = false;
    s.held = false;
}

}  // namespace rivo::platform
