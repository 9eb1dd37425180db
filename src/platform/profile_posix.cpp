// The profile function off Windows: reads the profile file named by a
// Windows path on drive C and looks the value up with the same rules as
// kernel32's GetPrivateProfileStringA (profile.cpp maps their parts).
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
//
// A profile's name is resolved to its path below drive C (each folder
// matched without regard to letter case) once, not once per key; every
// request still opens that path beneath drive C in one step, and a path
// that opens no file sends the name to be resolved afresh.
//
// - Identity, Kept, Cache: the files kept and how a change is seen.
// - OpenProfile, StatusOf, OpenNamed: opening (a failure of the system is
//   error 57 or 7, never a missing file) and the names resolved.
// - ReadInPieces, ReadAndAnswer, Answer, PreloadOpened: reading in pieces,
//   the answers.
// - GetPrivateProfileStringA, GetPrivateProfileStringAhead: the public entry
//   points.
#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <map>
#include <memory>
#include <mutex>
#include <new>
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

// Reads the open file of `fileSize` bytes from its start to its end in
// pieces, handing each to `feed` until it answers false. It reads at its
// own offsets, so one descriptor serves a read-ahead and then a read of the
// whole file. The buffer holds the whole file and one byte more (to meet
// its end) when that is less than a piece, and is left uninitialized, since
// pread() fills what is looked at: a profile of a few hundred bytes touches
// one page, not sixteen. An I/O error raises 57: no answer from half a
// profile.
template <typename Feed>
void ReadInPieces(int fd, off_t fileSize, Feed feed) {
    const size_t size = fileSize >= 0 && static_cast<uint64_t>(fileSize) < kPieceBytes
                            ? static_cast<size_t>(fileSize) + 1
                            : kPieceBytes;
    const std::unique_ptr<char[]> piece(new char[size]);
    off_t offset = 0;
    for (;;) {
        const ssize_t n = pread(fd, piece.get(), size, offset);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) RaiseError(kErrDeviceIo);
        if (n == 0 || !feed(std::string_view(piece.get(), static_cast<size_t>(n)))) return;
        offset += n;
    }
}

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

// Opens the profile beneath drive C: the descriptor, or -1 when there is no
// profile to read (missing, a folder, a link that leads outside, refused).
// A failure of the system itself is no missing file: out of memory is
// run-time error 7, no descriptor left (EMFILE, ENFILE) or an I/O error 57.
int OpenProfile(const std::string& path) {
    const int fd = OpenOnDriveC(path, O_RDONLY | O_NONBLOCK);
    if (fd >= 0) return fd;
    RaiseIfOutOfResources(errno);
    if (errno == EIO) RaiseError(kErrDeviceIo);
    return -1;
}

// The file's status; a descriptor that cannot tell it is an I/O error.
struct stat StatusOf(int fd) {
    struct stat st {};
    if (fstat(fd, &st) != 0) RaiseError(errno == ENOMEM ? kErrOutOfMemory : kErrDeviceIo);
    return st;
}

// A descriptor closed when it goes.
struct OpenFile {
    int fd;
    ~OpenFile() {
        if (fd >= 0) close(fd);
    }
};

// The profile's path below the drive C folder, or nullopt when it names no
// file there; `name` is the Windows path it was resolved from.
std::optional<std::string> ProfilePath(const char* fileName, std::u16string& name) {
    name = FromCp932(fileName);
    if (name.find_first_of(u"\\/:") == std::u16string::npos) {
        name = WindowsDirectory() + u"\\" + name;
    }
    return DriveCRelative(name);
}

// Whether a Windows path names the same file whatever drive C's current
// directory is ("C:\\...", or "\\..." on the current drive, which is C).
bool FromTheRoot(std::u16string_view name) {
    auto separator = [](char16_t c) { return c == u'\\' || c == u'/'; };
    if (name.size() >= 3 && (name[0] == u'C' || name[0] == u'c') && name[1] == u':') {
        return separator(name[2]);
    }
    return !name.empty() && separator(name[0]) && !(name.size() >= 2 && separator(name[1]));
}

// The paths below drive C that profile names were last resolved to, so that
// a profile's folders are matched once per file, not once per key. A path
// remembered is only a guess: it is opened beneath drive C in one step like
// any other, and when it opens no file the name is resolved afresh.
struct ResolvedNames {
    std::mutex mutex;
    std::map<std::string, std::string> paths;  // drive C folder, NUL, file name: path
};

ResolvedNames& Resolved() {
    static ResolvedNames names;
    return names;
}

constexpr size_t kMostNamesRemembered = 16;

// A profile opened for reading: its descriptor (-1 when there is no
// profile: missing, a folder, a link that leads outside, refused), its
// status and the key of what is kept of it.
struct OpenedProfile {
    OpenFile file{-1};
    struct stat status {};
    std::string key;
};

// Opens the profile a file name names. Opening a file is no listing: a
// hidden file is read like any other.
void OpenNamed(const char* fileName, OpenedProfile& opened) {
    if (fileName == nullptr) return;
    const std::string root = DriveCRoot();
    const std::string name = root + '\0' + fileName;
    std::optional<std::string> remembered;
    {
        ResolvedNames& names = Resolved();
        std::lock_guard<std::mutex> lock(names.mutex);
        auto found = names.paths.find(name);
        if (found != names.paths.end()) remembered = found->second;
    }
    auto open = [&](const std::string& path) {
        opened.file.fd = OpenProfile(path);
        if (opened.file.fd < 0) return false;
        opened.status = StatusOf(opened.file.fd);
        if (S_ISREG(opened.status.st_mode)) {
            opened.key = root + "/" + path;
            return true;
        }
        close(opened.file.fd);
        opened.file.fd = -1;
        return false;
    };
    if (remembered && open(*remembered)) return;
    std::u16string windowsPath;
    const std::optional<std::string> path = ProfilePath(fileName, windowsPath);
    if (!path || path == remembered || !open(*path) || !FromTheRoot(windowsPath)) return;
    ResolvedNames& names = Resolved();
    std::lock_guard<std::mutex> lock(names.mutex);
    if (names.paths.size() >= kMostNamesRemembered) names.paths.clear();
    names.paths[name] = *path;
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
    ReadInPieces(fd, identity.size, [&](std::string_view piece) { return scan.Feed(piece); });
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

void PreloadOpened(const OpenedProfile& opened, const char* appName,
                   const std::vector<std::string>& keys);

// Answers a request; with `ahead`, the keys of its section to read ahead
// are read first on the same descriptor, when they are not kept yet.
uint32_t Answer(const char* fileName, const ProfileRequest& request,
                const std::vector<std::string>* ahead) {
    OpenedProfile file;
    OpenNamed(fileName, file);
    if (file.file.fd < 0) return AnswerDefault(request);
    if (ahead != nullptr) PreloadOpened(file, request.appName, *ahead);
    const struct stat& st = file.status;
    bool keep = true;
    {
        Cache& cache = Files();
        std::lock_guard<std::mutex> lock(cache.mutex);
        auto kept = cache.files.find(file.key);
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
    return ReadAndAnswer(file.file.fd, file.key, IdentityOf(st), request, keep);
}

// Reads the keys ahead in one pass over an opened profile; nothing is kept
// of a file that has not settled or that changed while it was read.
void PreloadOpened(const OpenedProfile& opened, const char* appName,
                   const std::vector<std::string>& keys) {
    if (appName == nullptr || keys.empty()) return;
    const int fd = opened.file.fd;
    const Identity identity = IdentityOf(opened.status);
    const std::string& key = opened.key;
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
    ReadInPieces(fd, identity.size, [&](std::string_view piece) { return scan.Feed(piece); });
    std::vector<PreloadedValue> values = scan.Finish();
    struct stat after {};
    if (fstat(fd, &after) != 0 || !(IdentityOf(after) == identity)) return;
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

uint32_t GetPrivateProfileStringA(const char* appName, const char* keyName,
                                  const char* defaultValue, char* returned, uint32_t size,
                                  const char* fileName) {
    return GetPrivateProfileStringAhead(appName, keyName, defaultValue, returned, size, fileName,
                                        {});
}

uint32_t GetPrivateProfileStringAhead(const char* appName, const char* keyName,
                                      const char* defaultValue, char* returned, uint32_t size,
                                      const char* fileName,
                                      const std::vector<std::string>& keysAhead) {
    const ProfileRequest request{appName, keyName, defaultValue, returned, size};
    try {
        return Answer(fileName, request, keysAhead.empty() ? nullptr : &keysAhead);
    } catch (const std::bad_alloc&) {
        // Out of memory on the way is no missing file or key.
        RaiseError(kErrOutOfMemory);
    }
}

}  // namespace rivo::platform
