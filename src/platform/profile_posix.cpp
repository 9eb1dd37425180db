// The profile function off Windows: reads the profile file named by a
// Windows path on drive C and looks the value up with the same rules as
// kernel32's GetPrivateProfileStringA (see profile.cpp).
//
// Start-up reads about ten values from the installation profile. The file
// is read once, in pieces, and what later requests can need is kept (its
// digest) together with the file's identity: device, inode, size,
// modification and status-change times. A request on a file whose identity
// is unchanged is answered from the digest without reading it again; a
// changed file is read afresh. A file changed within the last moments is
// not kept (its time stamps, which the system takes from a coarse clock,
// might not yet tell a rewrite from the version kept). What is kept is
// bounded: a request on a section too big to keep (or on any section of a
// profile whose section lines alone are too many) reads the file again, in
// pieces, so memory never grows with the size of the file.
#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/drive_c_open_posix.h"
#include "platform/file_system.h"
#include "platform/profile.h"
#include "platform/system_directory.h"
#include "util/cp932.h"
#include "util/runtime_error.h"

namespace rivo::platform {

namespace {

constexpr size_t kPieceBytes = 64 * 1024;
// Files kept at once; start-up reads two (the profile and the version file).
constexpr size_t kMostFilesKept = 8;
// A change this recent may share its time stamps with a later rewrite: the
// modification time can be set by anyone, the status-change time only by
// the clock (whose steps are at most a few milliseconds).
constexpr int64_t kSettledModification = 2'000'000'000;
constexpr int64_t kSettledStatusChange = 50'000'000;

int64_t Nanoseconds(const timespec& t) {
    return static_cast<int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

struct Identity {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    int64_t modified = 0;  // nanoseconds since the epoch
    int64_t changed = 0;
    bool operator==(const Identity&) const = default;
};

Identity IdentityOf(const struct stat& st) {
    return {st.st_dev, st.st_ino, st.st_size, Nanoseconds(st.st_mtim), Nanoseconds(st.st_ctim)};
}

int64_t Now() {
    timespec t{};
    clock_gettime(CLOCK_REALTIME, &t);
    return Nanoseconds(t);
}

// What is kept of one file: its digest, and the keys of one section read
// ahead of the requests for them.
struct Kept {
    Identity identity;
    bool hasDigest = false;
    ProfileDigest digest;
    std::string preloadedSection;
    std::vector<std::string> preloadedKeys;
    std::vector<PreloadedValue> preloaded;
};

// Answers a request from the keys read ahead, when it is for one of them.
bool AnswerFromPreloaded(const Kept& kept, const ProfileRequest& request, uint32_t& answer) {
    if (request.appName == nullptr || request.keyName == nullptr || kept.preloaded.empty() ||
        !SameProfileName(request.appName, kept.preloadedSection)) {
        return false;
    }
    for (size_t i = 0; i < kept.preloadedKeys.size(); ++i) {
        if (SameProfileName(request.keyName, kept.preloadedKeys[i])) {
            return AnswerPreloaded(request, kept.preloaded[i], answer);
        }
    }
    return false;
}

struct Cache {
    std::mutex mutex;
    std::map<std::string, Kept> files;
};

Cache& Files() {
    static Cache cache;
    return cache;
}

// The profile's path below the drive C folder, or nullopt when it names no
// file there.
std::optional<std::string> ProfilePath(const char* fileName) {
    if (fileName == nullptr) return std::nullopt;
    std::u16string name = FromCp932(fileName);
    if (name.find_first_of(u"\\/:") == std::u16string::npos) {
        name = WindowsDirectory() + u"\\" + name;
    }
    return DriveCRelative(name);
}

// Answers from the open file itself, read in pieces; keeps its digest when
// asked to and the file has settled and did not change while it was read.
uint32_t ReadAndAnswer(int fd, const std::string& key, const Identity& identity,
                       const ProfileRequest& request, bool keep) {
    const int64_t now = Now();
    const bool settled = keep && identity.modified < now - kSettledModification &&
                         identity.changed < now - kSettledStatusChange;
    ProfileDigest digest;
    ProfileScan scan(request, settled ? &digest : nullptr);
    std::vector<char> piece(kPieceBytes);
    for (;;) {
        const ssize_t n = read(fd, piece.data(), piece.size());
        if (n < 0 && errno == EINTR) continue;
        // An I/O error: no answer from half a profile.
        if (n < 0) RaiseError(kErrDeviceIo);
        if (n == 0 || !scan.Feed(std::string_view(piece.data(), static_cast<size_t>(n)))) break;
    }
    struct stat after {};
    const bool unchanged = fstat(fd, &after) == 0 && IdentityOf(after) == identity;
    const uint32_t answer = scan.Finish();
    if (settled && unchanged && digest.sectionsKept) {
        Cache& cache = Files();
        std::lock_guard<std::mutex> lock(cache.mutex);
        if (cache.files.size() >= kMostFilesKept && cache.files.count(key) == 0) {
            cache.files.clear();
        }
        Kept& kept = cache.files[key];
        if (!(kept.identity == identity)) kept = Kept{};
        kept.identity = identity;
        kept.hasDigest = true;
        kept.digest = std::move(digest);
    }
    return answer;
}

// A descriptor closed when it goes.
struct OpenFile {
    int fd;
    ~OpenFile() {
        if (fd >= 0) close(fd);
    }
};

uint32_t Answer(const char* fileName, const ProfileRequest& request) {
    const std::optional<std::string> path = ProfilePath(fileName);
    if (!path) return AnswerDefault(request);
    // Opened beneath drive C in one step; opening a file is no listing: a
    // hidden file is read like any other, but a folder, a missing file or
    // a link that leads outside is no profile.
    const OpenFile file{OpenOnDriveC(*path, O_RDONLY | O_NONBLOCK)};
    if (file.fd < 0) RaiseIfOutOfResources(errno);
    if (file.fd < 0) return AnswerDefault(request);
    struct stat st {};
    if (fstat(file.fd, &st) != 0 || !S_ISREG(st.st_mode)) return AnswerDefault(request);
    bool keep = true;
    {
        Cache& cache = Files();
        std::lock_guard<std::mutex> lock(cache.mutex);
        auto kept = cache.files.find(DriveCRoot() + "/" + *path);
        if (kept != cache.files.end()) {
            if (kept->second.identity == IdentityOf(st)) {
                if (kept->second.hasDigest && kept->second.digest.CanAnswer(request)) {
                    return kept->second.digest.Answer(request);
                }
                uint32_t answer = 0;
                if (AnswerFromPreloaded(kept->second, request, answer)) return answer;
                // A section too big to keep: read it, keep the rest.
                keep = !kept->second.hasDigest;
            } else {
                cache.files.erase(kept);
            }
        }
    }
    return ReadAndAnswer(file.fd, DriveCRoot() + "/" + *path, IdentityOf(st), request, keep);
}

// Reads the keys ahead in one pass; nothing is kept of a file that has not
// settled or that changed while it was read.
void Preload(const char* fileName, const char* appName, const std::vector<std::string>& keys) {
    const std::optional<std::string> path = ProfilePath(fileName);
    if (!path || appName == nullptr || keys.empty()) return;
    const OpenFile file{OpenOnDriveC(*path, O_RDONLY | O_NONBLOCK)};
    if (file.fd < 0) RaiseIfOutOfResources(errno);
    if (file.fd < 0) return;
    struct stat st {};
    if (fstat(file.fd, &st) != 0 || !S_ISREG(st.st_mode)) return;
    const Identity identity = IdentityOf(st);
    const std::string key = DriveCRoot() + "/" + *path;
    {
        Cache& cache = Files();
        std::lock_guard<std::mutex> lock(cache.mutex);
        auto kept = cache.files.find(key);
        if (kept != cache.files.end() && kept->second.identity == identity &&
            SameProfileName(kept->second.preloadedSection, appName) &&
            kept->second.preloadedKeys == keys) {
            return;  // already read ahead
        }
    }
    const int64_t now = Now();
    if (identity.modified >= now - kSettledModification ||
        identity.changed >= now - kSettledStatusChange) {
        return;
    }
    ProfileKeysScan scan(appName, keys);
    std::vector<char> piece(kPieceBytes);
    for (;;) {
        const ssize_t n = read(file.fd, piece.data(), piece.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) RaiseError(kErrDeviceIo);
        if (n == 0 || !scan.Feed(std::string_view(piece.data(), static_cast<size_t>(n)))) break;
    }
    std::vector<PreloadedValue> values = scan.Finish();
    struct stat after {};
    if (fstat(file.fd, &after) != 0 || !(IdentityOf(after) == identity)) return;
    Cache& cache = Files();
    std::lock_guard<std::mutex> lock(cache.mutex);
    if (cache.files.size() >= kMostFilesKept && cache.files.count(key) == 0) cache.files.clear();
    Kept& kept = cache.files[key];
    if (!(kept.identity == identity)) kept = Kept{};
    kept.identity = identity;
    kept.preloadedSection = appName;
    kept.preloadedKeys = keys;
    kept.preloaded = std::move(values);
}

}  // namespace

void PreloadProfileKeys(const char* fileName, const char* appName,
                        const std::vector<std::string>& keys) {
    try {
        Preload(fileName, appName, keys);
    } catch (const RuntimeError&) {
        throw;  // an I/O error
    } catch (...) {
        // Out of memory on the way: the requests then read the file.
    }
}

uint32_t GetPrivateProfileStringA(const char* appName, const char* keyName,
                                  const char* defaultValue, char* returned, uint32_t size,
                                  const char* fileName) {
    const ProfileRequest request{appName, keyName, defaultValue, returned, size};
    try {
        return Answer(fileName, request);
    } catch (const RuntimeError&) {
        throw;  // an I/O error
    } catch (...) {
        // Out of memory on the way: answer as for a missing file rather than
        // let anything escape.
        return AnswerDefault(request);
    }
}

}  // namespace rivo::platform
