// Previous-instance test off Windows. An instance takes, in this order and
// without waiting, every one of these that it can use, and is a second
// instance as soon as one of them is held by another instance of its user:
//   1. flock on $RIVO_LOCK_FILE when that is set, usable, and absolute;
//   2. otherwise flock on rivo.lock in $XDG_RUNTIME_DIR (when that names an
//      existing folder by an absolute path; it is never created) and on
//      rivo.lock in ${XDG_CACHE_HOME:-$HOME/.cache}/rivo (made 0700 when
//      missing); a relative XDG variable is ignored, as the XDG base
//      directory rules say;
//   3. the listening names rivo-<uid>-<hash>-0..7 in Linux's abstract socket
//      namespace.
// Taking both default files means that a runtime folder that appears after
// the first start (Qt makes it) cannot give a later start a file of its own;
// taking the socket names too means that instances agree even when one of
// them could use no file at all. Everything is taken in the same order by
// every instance, so of instances starting at once exactly one goes on.
//
// Files are reached without following links: each folder from "/" down is
// opened with O_NOFOLLOW | O_DIRECTORY relative to the one before it and
// checked on its descriptor (fstat): each folder on the way owned by root or
// this user and writable by no one else unless sticky, the last one this
// user's alone, the file a regular file of this user's that no one else may
// even read (a reader could hold flock on it and keep rivo from starting).
// Anything else is unusable and the next way is tried.
//
// A socket name that is taken is believed only when the kernel says its
// listener runs under this uid: after a successful connect, SO_PEERCRED;
// when its backlog is full, the socket diagnostics' uid of the listener.
// A name held by another uid, or one that cannot be reached, is skipped.
// Both files and names go with the process: a crashed instance never leaves
// them behind.
//
// Running out of descriptors or memory on the way raises run-time error 57
// (7): it says nothing about another instance.
#include "platform/single_instance.h"

#include <errno.h>
#include <fcntl.h>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <linux/sock_diag.h>
#include <linux/unix_diag.h>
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
#include <optional>
#include <vector>

#include "platform/drive_c_open_posix.h"

namespace rivo::platform {

namespace {

struct LockState {
    std::mutex mutex;
    bool tried = false;
    bool held = false;
    std::vector<int> fds;
};

LockState& State() {
    static LockState state;
    return state;
}

enum class Outcome { Held, Taken, Unusable };

// How many abstract names are tried: names another user holds are skipped,
// and every instance of this user takes all it can, so that two instances
// always meet at one of them.
constexpr int kSocketNames = 8;

class Descriptor {
  public:
    explicit Descriptor(int fd = -1) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int Get() const { return fd_; }
    int Release() {
        const int fd = fd_;
        fd_ = -1;
        return fd;
    }
    void Reset(int fd) {
        if (fd_ >= 0) close(fd_);
        fd_ = fd;
    }

  private:
    int fd_;
};

std::string Env(const char* name) {
    const char* value = getenv(name);
    return value != nullptr ? value : "";
}

bool Absolute(const std::string& path) {
    return !path.empty() && path[0] == '/';
}

std::string HomeFolder() {
    std::string home = Env("HOME");
    if (!home.empty()) return home;
    const passwd* entry = getpwuid(getuid());
    return entry != nullptr && entry->pw_dir != nullptr ? entry->pw_dir : "";
}

// rivo.lock below the cache folder, or "" when there is none.
std::string CacheLockPath() {
    std::string cache = Env("XDG_CACHE_HOME");
    if (!Absolute(cache)) {
        const std::string home = HomeFolder();
        if (!Absolute(home)) return "";
        cache = home + "/.cache";
    }
    return cache + "/rivo/rivo.lock";
}

// rivo.lock in the runtime folder, or "" when none is named.
std::string RuntimeLockPath() {
    const std::string runtime = Env("XDG_RUNTIME_DIR");
    return Absolute(runtime) ? runtime + "/rivo.lock" : "";
}

// A failure that says nothing about the lock: raised.
int Checked(int fd) {
    if (fd < 0) {
        const int error = errno;
        RaiseIfOutOfResources(error);
        errno = error;
    }
    return fd;
}

// Whether a folder on the way to the lock can be trusted: owned by root or
// this user, and writable by no one else unless sticky (then no one else
// can rename or remove what this user made in it).
bool TrustedOnTheWay(const struct stat& st) {
    if (!S_ISDIR(st.st_mode)) return false;
    if (st.st_uid != 0 && st.st_uid != geteuid()) return false;
    return (st.st_mode & (S_IWGRP | S_IWOTH)) == 0 || (st.st_mode & S_ISVTX) != 0;
}

// Whether the lock's own folder is this user's alone.
bool OwnFolder(const struct stat& st) {
    return S_ISDIR(st.st_mode) && st.st_uid == geteuid() && (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

// The names of a path's folders, "." and empty ones left out.
std::vector<std::string> Components(const std::string& path) {
    std::vector<std::string> parts;
    for (size_t i = 0; i <= path.size();) {
        size_t j = path.find('/', i);
        if (j == std::string::npos) j = path.size();
        std::string part = path.substr(i, j - i);
        if (!part.empty() && part != ".") parts.push_back(std::move(part));
        i = j + 1;
    }
    return parts;
}

// Opens the folder `path` (absolute) one component at a time from "/",
// never through a link, checking each folder on its descriptor. Components
// missing from the `made`-th on are created 0700 (none when made is
// npos). -1 when the folder cannot be used.
int OpenLockFolder(const std::string& path, size_t made) {
    const std::vector<std::string> parts = Components(path);
    if (std::find(parts.begin(), parts.end(), "..") != parts.end()) return -1;
    Descriptor dir(Checked(open("/", O_RDONLY | O_DIRECTORY | O_CLOEXEC)));
    if (dir.Get() < 0) return -1;
    for (size_t i = 0;; ++i) {
        struct stat st;
        if (fstat(dir.Get(), &st) != 0) return -1;
        if (i == parts.size()) return OwnFolder(st) ? dir.Release() : -1;
        if (!TrustedOnTheWay(st)) return -1;
        const char* name = parts[i].c_str();
        const int flags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
        int next = Checked(openat(dir.Get(), name, flags));
        if (next < 0 && errno == ENOENT && i >= made) {
            if (mkdirat(dir.Get(), name, 0700) != 0 && errno != EEXIST) return -1;
            next = Checked(openat(dir.Get(), name, flags));
        }
        if (next < 0) return -1;  // missing, a link (ELOOP), no folder
        dir.Reset(next);
    }
}

Outcome LockFile(const std::string& path, size_t made, Descriptor& fd) {
    const size_t slash = path.rfind('/');
    if (!Absolute(path) || slash + 1 == path.size()) return Outcome::Unusable;
    const Descriptor dir(OpenLockFolder(path.substr(0, slash), made));
    if (dir.Get() < 0) return Outcome::Unusable;
    fd.Reset(Checked(openat(dir.Get(), path.c_str() + slash + 1,
                            O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600)));
    if (fd.Get() < 0) return Outcome::Unusable;
    struct stat st;
    if (fstat(fd.Get(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != geteuid() ||
        (st.st_mode & (S_IRWXG | S_IRWXO)) != 0) {
        fd.Reset(-1);
        return Outcome::Unusable;
    }
    if (flock(fd.Get(), LOCK_EX | LOCK_NB) == 0) return Outcome::Held;
    const int error = errno;
    fd.Reset(-1);
    return error == EWOULDBLOCK ? Outcome::Taken : Outcome::Unusable;
}

socklen_t AbstractAddress(const std::string& name, sockaddr_un& address) {
    address = sockaddr_un{};
    address.sun_family = AF_UNIX;
    const size_t length = std::min(name.size(), sizeof address.sun_path - 1);
    std::memcpy(address.sun_path + 1, name.data(), length);
    return static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + length);
}

// The uid of the listening socket bound to `address`, as the kernel's
// socket diagnostics report it; nullopt when they cannot tell.
std::optional<uid_t> ListenerUid(const sockaddr_un& address, socklen_t size) {
    const Descriptor nl(Checked(socket(AF_NETLINK, SOCK_DGRAM | SOCK_CLOEXEC, NETLINK_SOCK_DIAG)));
    if (nl.Get() < 0) return std::nullopt;
    struct {
        nlmsghdr header;
        unix_diag_req request;
    } ask{};
    ask.header.nlmsg_len = sizeof ask;
    ask.header.nlmsg_type = SOCK_DIAG_BY_FAMILY;
    ask.header.nlmsg_flags = NLM_F_REQUEST | NLM_F_DUMP;
    ask.request.sdiag_family = AF_UNIX;
    ask.request.udiag_states = 1u << 10;  // TCP_LISTEN
    ask.request.udiag_show = UDIAG_SHOW_NAME | UDIAG_SHOW_UID;
    if (send(nl.Get(), &ask, sizeof ask, 0) != static_cast<ssize_t>(sizeof ask)) {
        return std::nullopt;
    }
    const size_t nameLength = size - offsetof(sockaddr_un, sun_path);
    std::vector<char> buffer(32768);
    for (;;) {
        const ssize_t n = recv(nl.Get(), buffer.data(), buffer.size(), 0);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return std::nullopt;
        int left = static_cast<int>(n);
        // The kernel's NLMSG_OK compares its unsigned length with this int,
        // as netlink(7) documents it; clang warns inside the macro.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wsign-compare"
        for (auto* h = reinterpret_cast<nlmsghdr*>(buffer.data()); NLMSG_OK(h, left);
             h = NLMSG_NEXT(h, left)) {
#pragma GCC diagnostic pop
            if (h->nlmsg_type == NLMSG_DONE || h->nlmsg_type == NLMSG_ERROR) return std::nullopt;
            const auto* message = static_cast<const unix_diag_msg*>(NLMSG_DATA(h));
            int length = static_cast<int>(h->nlmsg_len - NLMSG_LENGTH(sizeof *message));
            bool named = false;
            std::optional<uid_t> uid;
            for (auto* a = reinterpret_cast<const rtattr*>(message + 1); RTA_OK(a, length);
                 a = RTA_NEXT(a, length)) {
                if (a->rta_type == UNIX_DIAG_NAME) {
                    named = RTA_PAYLOAD(a) == nameLength &&
                            std::memcmp(RTA_DATA(a), address.sun_path, nameLength) == 0;
                } else if (a->rta_type == UNIX_DIAG_UID && RTA_PAYLOAD(a) >= sizeof(uint32_t)) {
                    uint32_t value;
                    std::memcpy(&value, RTA_DATA(a), sizeof value);
                    uid = value;
                }
            }
            if (named) return uid;
        }
    }
}

// Whether the listener of a taken name runs under this user's uid. An
// instance binds before it listens: a refused connection is tried again
// for a moment before the name counts as held by someone else.
bool HeldBySameUser(const sockaddr_un& address, socklen_t size) {
    for (int attempt = 0; attempt < 50; ++attempt) {
        const Descriptor fd(
            Checked(socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0)));
        if (fd.Get() < 0) return false;
        if (connect(fd.Get(), reinterpret_cast<const sockaddr*>(&address), size) == 0) {
            ucred peer{};
            socklen_t length = sizeof peer;
            return getsockopt(fd.Get(), SOL_SOCKET, SO_PEERCRED, &peer, &length) == 0 &&
                   peer.uid == geteuid();
        }
        const int error = errno;
        // A full backlog: someone listens and accepts nothing.
        if (error == EAGAIN) {
            const std::optional<uid_t> uid = ListenerUid(address, size);
            return uid && *uid == geteuid();
        }
        if (error != ECONNREFUSED) return false;
        const timespec pause{0, 2000000};  // 2 ms
        nanosleep(&pause, nullptr);
    }
    return false;
}

// Binds and listens on a name in the abstract namespace (sun_path begins
// with a NUL); the name is the one socket's: no other socket can bind it
// while the process lives.
Outcome AbstractName(const std::string& name, Descriptor& fd) {
    fd.Reset(Checked(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0)));
    if (fd.Get() < 0) return Outcome::Unusable;
    sockaddr_un address;
    const socklen_t size = AbstractAddress(name, address);
    if (bind(fd.Get(), reinterpret_cast<const sockaddr*>(&address), size) == 0 &&
        listen(fd.Get(), SOMAXCONN) == 0) {
        return Outcome::Held;
    }
    const int error = errno;
    fd.Reset(-1);
    if (error != EADDRINUSE) return Outcome::Unusable;
    return HeldBySameUser(address, size) ? Outcome::Taken : Outcome::Unusable;
}

// Takes every way in order, keeping what it holds in `held`; false as soon
// as one is held by another instance of this user.
bool TakeAll(std::vector<int>& held) {
    auto take = [&](Outcome outcome, Descriptor& fd) {
        if (outcome == Outcome::Held) held.push_back(fd.Release());
        return outcome != Outcome::Taken;
    };
    Descriptor fd;
    const std::string chosen = Env("RIVO_LOCK_FILE");
    bool ownFile = false;
    if (!chosen.empty()) {
        const Outcome outcome = LockFile(chosen, std::string::npos, fd);
        if (!take(outcome, fd)) return false;
        ownFile = outcome == Outcome::Held;
    }
    if (!ownFile) {
        const std::string runtime = RuntimeLockPath();
        if (!runtime.empty() && !take(LockFile(runtime, std::string::npos, fd), fd)) return false;
        const std::string cache = CacheLockPath();
        // The cache folder and rivo below it are made when missing; the
        // home folder is not.
        const size_t made = Absolute(Env("XDG_CACHE_HOME")) ? 1 : Components(HomeFolder()).size();
        if (!cache.empty() && !take(LockFile(cache, made, fd), fd)) return false;
    }
    for (int i = 0; i < kSocketNames; ++i) {
        if (!take(AbstractName(SingleInstanceSocketName(i), fd), fd)) return false;
    }
    return true;
}

}  // namespace

std::string SingleInstanceLockPath() {
    const std::string path = Env("RIVO_LOCK_FILE");
    if (!path.empty()) return path;
    const std::string runtime = RuntimeLockPath();
    return runtime.empty() ? CacheLockPath() : runtime;
}

std::string SingleInstanceSocketName(int index) {
    // FNV-1a of the lock file chosen by the user, else of the cache's lock
    // file (which does not depend on whether a runtime folder exists yet):
    // instances that share a lock file share the names, and the names stay
    // short whatever the path.
    std::string basis = Env("RIVO_LOCK_FILE");
    if (basis.empty()) basis = CacheLockPath();
    uint64_t hash = 14695981039346656037ull;
    for (unsigned char c : basis) hash = (hash ^ c) * 1099511628211ull;
    char digits[17];
    std::snprintf(digits, sizeof digits, "%016llx", static_cast<unsigned long long>(hash));
    return "rivo-" + std::to_string(geteuid()) + "-" + digits + "-" + std::to_string(index);
}

bool AcquireSingleInstance() {
    LockState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (s.tried) return s.held;
    std::vector<int> held;
    held.reserve(kSocketNames + 3);  // taking a way never fails to keep it
    bool first = false;
    try {
        first = TakeAll(held);
    } catch (...) {
        for (int fd : held) close(fd);
        throw;
    }
    s.tried = true;
    // With no way at all there is no way to see another instance of this
    // user; the tool then runs rather than refusing for a reason the user
    // cannot see.
    s.held = first;
    if (first) {
        s.fds = std::move(held);  // kept open: the lock lasts as long as the process
    } else {
        for (int fd : held) close(fd);
    }
    return s.held;
}

bool PrevInstance() {
    return !AcquireSingleInstance();
}

void ReleaseSingleInstance() {
    LockState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    for (int fd : s.fds) close(fd);
    s.fds.clear();
    s.tried = false;
    s.held = false;
}

}  // namespace rivo::platform
