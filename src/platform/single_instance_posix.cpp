// Previous-instance test off Windows: flock on a per-user lock file. The
// lock goes with the process, so a crashed instance never leaves it behind.
#include "platform/single_instance.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/file.h>
#include <unistd.h>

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
    int fd = open(SingleInstanceLockPath().c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        // Without a lock file there is no way to see another instance; the
        // tool then runs rather than refusing for a reason the user cannot
        // see.
        s.held = true;
        return true;
    }
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        close(fd);
        s.held = false;
        return false;
    }
    s.fd = fd;  // kept open: the lock lasts as long as the process
    s.held = true;
    return true;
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
