// Previous-instance test off Windows: flock on a lock file in a folder only
// this user can write ($XDG_RUNTIME_DIR, else ${XDG_CACHE_HOME:-$HOME/.cache}/rivo,
// made 0700). Owner and mode of the folder and of the file are checked on
// the open descriptors: one owned by another user, or writable by group or
// others, is unusable, since another user could hold or replace it. When
// the lock file is unusable, a listening name in Linux's abstract socket
// namespace takes its place; a later instance that finds the name taken
// believes it only when the listener runs under its own uid (SO_PEERCRED),
// so another user who binds the name first cannot switch the test off. Both
// go with the process, so a crashed instance never leaves them behind.
#include "platform/single_instance.h"

#include <errno.h>
#include <fcntl.h>
#include <pwd.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <time.h>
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

// How many abstract names are tried when the ones before are held by other
// users: instances of one user walk the same names and meet at the first
// that no other user holds.
constexpr int kSocketNames = 8;

std::string Env(const char* name) {
    const char* value = getenv(name);
    return value != nullptr ? value : "";
}

std::string HomeFolder() {
    std::string home = Env("HOME");
    if (!home.empty()) return home;
    const passwd* entry = getpwuid(getuid());
    return entry != nullptr && entry->pw_dir != nullptr ? entry->pw_dir : "";
}

// The folder that holds rivo.lock by default.
std::string DefaultLockFolder() {
    const std::string runtime = Env("XDG_RUNTIME_DIR");
    if (!runtime.empty()) return runtime;
    std::string cache = Env("XDG_CACHE_HOME");
    if (cache.empty()) {
        const std::string home = HomeFolder();
        if (home.empty()) return "";
        cache = home + "/.cache";
    }
    return cache + "/rivo";
}

// Makes the folder and its missing parents, each 0700.
void MakeFolders(const std::string& folder) {
    for (size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
        const std::string part = folder.substr(0, slash);
        if (!part.empty()) mkdir(part.c_str(), 0700);
        if (slash == std::string::npos) break;
    }
}

// Whether an open folder or file is this user's alone: owned by the user,
// writable by neither group nor others.
bool OwnedAlone(int fd, bool folder) {
    struct stat st;
    if (fstat(fd, &st) != 0) return false;
    if (folder ? !S_ISDIR(st.st_mode) : !S_ISREG(st.st_mode)) return false;
    return st.st_uid == geteuid() && (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

Outcome LockFile(const std::string& path, int& fd) {
    fd = -1;
    const size_t slash = path.rfind('/');
    const std::string folder =
        slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    if (name.empty()) return Outcome::Unusable;
    const int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) return Outcome::Unusable;
    if (!OwnedAlone(dir, true)) {
        close(dir);
        return Outcome::Unusable;
    }
    fd = openat(dir, name.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    close(dir);
    if (fd < 0) return Outcome::Unusable;
    if (!OwnedAlone(fd, false)) {
        close(fd);
        fd = -1;
        return Outcome::Unusable;
    }
    if (flock(fd, LOCK_EX | LOCK_NB) == 0) return Outcome::Held;
    const int error = errno;
    close(fd);
    fd = -1;
    return error == EWOULDBLOCK ? Outcome::Taken : Outcome::Unusable;
}

socklen_t AbstractAddress(const std::string& name, sockaddr_un& address) {
    address = sockaddr_un{};
    address.sun_family = AF_UNIX;
    const size_t length = std::min(name.size(), sizeof address.sun_path - 1);
    std::memcpy(address.sun_path + 1, name.data(), length);
    return static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + length);
}

// Whether the listener of a taken name runs under this user's uid. An
// instance binds before it listens: a refused connection is tried again
// for a moment before the name counts as held by someone else.
bool HeldBySameUser(const sockaddr_un& address, socklen_t size) {
    for (int attempt = 0; attempt < 50; ++attempt) {
        const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (fd < 0) return false;
        if (connect(fd, reinterpret_cast<const sockaddr*>(&address), size) == 0) {
            ucred peer{};
            socklen_t length = sizeof peer;
            const bool same = getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &length) == 0 &&
                              peer.uid == geteuid();
            close(fd);
            return same;
        }
        const int error = errno;
        close(fd);
        if (error != ECONNREFUSED) return false;
        const timespec pause{0, 2000000};  // 2 ms
        nanosleep(&pause, nullptr);
    }
    return false;
}

// Binds and listens on the process's name in the abstract namespace
// (sun_path begins with a NUL); the name is the one socket's: no other
// socket can bind it while the process lives.
Outcome AbstractName(const std::string& name, int& fd) {
    fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return Outcome::Unusable;
    sockaddr_un address;
    const socklen_t size = AbstractAddress(name, address);
    if (bind(fd, reinterpret_cast<const sockaddr*>(&address), size) == 0 &&
        listen(fd, SOMAXCONN) == 0) {
        return Outcome::Held;
    }
    const int error = errno;
    close(fd);
    fd = -1;
    if (error != EADDRINUSE) return Outcome::Unusable;
    return HeldBySameUser(address, size) ? Outcome::Taken : Outcome::Unusable;
}

}  // namespace

std::string SingleInstanceLockPath() {
    const std::string path = Env("RIVO_LOCK_FILE");
    if (!path.empty()) return path;
    const std::string folder = DefaultLockFolder();
    return folder.empty() ? "" : folder + "/rivo.lock";
}

std::string SingleInstanceSocketName(int index) {
    // FNV-1a of the lock file's path: instances that share a lock file share
    // the name, and the name stays short whatever the path.
    uint64_t hash = 14695981039346656037ull;
    for (unsigned char c : SingleInstanceLockPath()) {
        hash = (hash ^ c) * 1099511628211ull;
    }
    char digits[17];
    std::snprintf(digits, sizeof digits, "%016llx", static_cast<unsigned long long>(hash));
    return "rivo-" + std::to_string(geteuid()) + "-" + digits + "-" + std::to_string(index);
}

bool AcquireSingleInstance() {
    LockState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (s.tried) return s.held;
    s.tried = true;
    int fd = -1;
    const std::string path = SingleInstanceLockPath();
    if (Env("RIVO_LOCK_FILE").empty() && Env("XDG_RUNTIME_DIR").empty() && !path.empty()) {
        MakeFolders(path.substr(0, path.rfind('/')));
    }
    Outcome outcome = path.empty() ? Outcome::Unusable : LockFile(path, fd);
    for (int i = 0; outcome == Outcome::Unusable && i < kSocketNames; ++i) {
        outcome = AbstractName(SingleInstanceSocketName(i), fd);
    }
    // With neither there is no way to see another instance of this user;
    // the tool then runs rather than refusing for a reason the user cannot
    // see.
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
