// Opening beneath the drive C folder in one step: openat2 with
// RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS from a descriptor of the folder,
// else a walk of the path one component at a time, each opened with
// O_NOFOLLOW relative to the folder opened before it.
#include "platform/drive_c_open_posix.h"

#include <errno.h>
#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <deque>
#include <mutex>
#include <vector>

#include "platform/file_system.h"
#include "util/runtime_error.h"

namespace rivo::platform {

namespace {

// Links followed in one open before it fails with ELOOP, as the kernel does.
constexpr int kMostLinks = 40;

std::atomic<bool>& Openat2Wanted() {
    static std::atomic<bool> wanted{true};
    return wanted;
}

// Whether the kernel has openat2 (it answers ENOSYS once, then never again).
std::atomic<bool>& Openat2Present() {
    static std::atomic<bool> present{true};
    return present;
}

class Descriptor {
  public:
    explicit Descriptor(int fd = -1) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) close(fd_);
    }
    Descriptor(Descriptor&& other) noexcept : fd_(other.Release()) {}
    Descriptor& operator=(Descriptor&& other) noexcept {
        if (this != &other) {
            if (fd_ >= 0) close(fd_);
            fd_ = other.Release();
        }
        return *this;
    }
    int Get() const { return fd_; }
    int Release() {
        const int fd = fd_;
        fd_ = -1;
        return fd;
    }

  private:
    int fd_;
};

std::vector<std::string> Components(std::string_view text) {
    std::vector<std::string> parts;
    size_t i = 0;
    while (i <= text.size()) {
        size_t j = text.find('/', i);
        if (j == std::string_view::npos) j = text.size();
        if (j > i) parts.emplace_back(text.substr(i, j - i));
        i = j + 1;
    }
    return parts;
}

int Openat2(int root, std::string_view relative, int flags, mode_t mode) {
    open_how how{};
    how.flags = static_cast<uint64_t>(flags | O_CLOEXEC);
    how.mode = (flags & (O_CREAT | O_TMPFILE)) != 0 ? mode : 0;
    how.resolve = RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS;
    const std::string path = relative.empty() ? std::string(".") : std::string(relative);
    for (;;) {
        const long fd = syscall(SYS_openat2, root, path.c_str(), &how, sizeof how);
        if (fd >= 0) return static_cast<int>(fd);
        // EAGAIN: a rename raced the lookup; the kernel asks for a retry.
        if (errno != EAGAIN && errno != EINTR) return -1;
    }
}

// The walk: every component opened with O_NOFOLLOW relative to the folder
// before it; a link is read and its text walked in its place (a link whose
// text is absolute, or ".." above the drive C folder, leads outside).
int Walk(int root, std::string_view relative, int flags, mode_t mode) {
    std::deque<std::string> todo;
    for (std::string& part : Components(relative)) todo.push_back(std::move(part));
    std::vector<Descriptor> folders;  // the folders walked into, innermost last
    int links = 0;
    auto current = [&] { return folders.empty() ? root : folders.back().Get(); };
    if (todo.empty()) return openat(root, ".", flags | O_CLOEXEC, mode);
    while (!todo.empty()) {
        const std::string name = std::move(todo.front());
        todo.pop_front();
        if (name == ".") {
            if (todo.empty()) return openat(current(), ".", flags | O_CLOEXEC, mode);
            continue;
        }
        if (name == "..") {
            if (folders.empty()) {
                errno = EXDEV;
                return -1;
            }
            folders.pop_back();
            if (todo.empty()) return openat(current(), ".", flags | O_CLOEXEC, mode);
            continue;
        }
        const bool last = todo.empty();
        const int fd =
            last ? openat(current(), name.c_str(), flags | O_NOFOLLOW | O_CLOEXEC, mode)
                 : openat(current(), name.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        struct stat st;
        if (fd >= 0) {
            // O_PATH with O_NOFOLLOW opens a link itself: walk its text.
            const bool link =
                last && (flags & O_PATH) != 0 && fstat(fd, &st) == 0 && S_ISLNK(st.st_mode);
            if (last && !link) return fd;
            if (!last) {
                folders.emplace_back(fd);
                continue;
            }
            close(fd);
            errno = ELOOP;
        }
        const int error = errno;
        if ((error != ELOOP && error != ENOTDIR) ||
            fstatat(current(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISLNK(st.st_mode)) {
            errno = error;
            return -1;
        }
        if (++links > kMostLinks) {
            errno = ELOOP;
            return -1;
        }
        std::string target(static_cast<size_t>(st.st_size) + 1, '\0');
        const ssize_t n = readlinkat(current(), name.c_str(), target.data(), target.size());
        if (n < 0 || static_cast<size_t>(n) >= target.size()) {
            errno = n < 0 ? errno : ELOOP;
            return -1;
        }
        target.resize(static_cast<size_t>(n));
        if (target.empty() || target[0] == '/') {
            errno = EXDEV;
            return -1;
        }
        std::vector<std::string> parts = Components(target);
        if (parts.empty()) parts.emplace_back(".");
        for (auto it = parts.rbegin(); it != parts.rend(); ++it) todo.push_front(std::move(*it));
    }
    errno = ENOENT;
    return -1;
}

}  // namespace

namespace {

// The drive C folder, held open for the process under the path it was
// opened by. The folder is where the environment puts drive C: it is the
// trust anchor of every resolution, not a path resolved beneath it, so
// holding its descriptor gives nothing outside away. A folder beneath it
// swapped for a link after the folder was opened is still met by the one
// resolution beneath this descriptor, as it was when the folder was opened
// for each path. The descriptor is opened again when the drive C path
// changes (tests give each case its own folder) or when the held folder has
// been removed, a folder made again at the same path being another folder.
// Removal is looked at only when it can change the answer: a removed folder
// is empty, so a path that names anything in it fails there, and is then
// tried once more in the folder now at the path; only a path that resolves
// to the folder itself ("", ".") is checked before it is opened.
class HeldRoot {
  public:
    // Runs `open_beneath(root)` with the drive C folder's descriptor;
    // -1 with errno set when the folder cannot be opened.
    template <typename OpenBeneath>
    int With(std::string_view relative, OpenBeneath open_beneath) {
        std::string path = DriveCRoot();
        const std::lock_guard<std::mutex> lock(mutex_);
        const bool held = root_.Get() >= 0 && path == path_;
        if (!held || (NamesNothing(relative) && Removed())) {
            if (!Open(path)) return -1;
            return open_beneath(root_.Get());
        }
        const int fd = open_beneath(root_.Get());
        if (fd >= 0) return fd;
        const int error = errno;
        if (!Removed()) {
            errno = error;
            return -1;
        }
        if (!Open(path)) return -1;
        return open_beneath(root_.Get());
    }

  private:
    // Whether every component of `relative` is "." or "..".
    static bool NamesNothing(std::string_view relative) {
        size_t i = 0;
        while (i <= relative.size()) {
            size_t j = relative.find('/', i);
            if (j == std::string_view::npos) j = relative.size();
            const std::string_view part = relative.substr(i, j - i);
            if (!part.empty() && part != "." && part != "..") return false;
            i = j + 1;
        }
        return true;
    }

    bool Removed() const {
        struct stat st;
        return fstat(root_.Get(), &st) != 0 || st.st_nlink == 0;
    }

    bool Open(std::string& path) {
        Descriptor opened(open(path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
        if (opened.Get() < 0) return false;
        path_.swap(path);
        root_ = std::move(opened);
        return true;
    }

    std::mutex mutex_;
    std::string path_;
    Descriptor root_;
};

HeldRoot& DriveCFolder() {
    // Never destroyed: opens may run while static objects are torn down.
    static HeldRoot* held = new HeldRoot;
    return *held;
}

}  // namespace

int OpenOnDriveC(std::string_view relative, int flags, mode_t mode) {
    return DriveCFolder().With(relative, [&](int root) {
        if (Openat2Wanted() && Openat2Present()) {
            const int fd = Openat2(root, relative, flags, mode);
            if (fd >= 0 || errno != ENOSYS) return fd;
            Openat2Present() = false;
        }
        return Walk(root, relative, flags, mode);
    });
}

void RaiseIfOutOfResources(int error) {
    if (error == EMFILE || error == ENFILE) RaiseError(kErrDeviceIo);
    if (error == ENOMEM) RaiseError(kErrOutOfMemory);
}

void UseOpenat2(bool use) {
    Openat2Wanted() = use;
}

}  // namespace rivo::platform
