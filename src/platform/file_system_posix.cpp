// Drive C, listings and directories off Windows. Drive C: is a folder of the
// host file system; each component of a Windows path is matched to an
// existing entry without regard to ASCII letter case, the way Windows finds
// names. Other drives and network paths do not exist here. The process's
// current directory is drive C's current directory, kept by this stand-in
// (it starts at C:\; the host working directory is never used or changed),
// so a path without a drive resolves on drive C too, and ".." never climbs
// above the drive's root. Nothing outside the drive C folder is reached
// through a symbolic link either: every open, listing, MkDir and ChDir goes
// through OpenOnDriveC, which resolves and opens beneath the folder in one
// step, and a link whose target lies outside counts as missing.
#include "platform/file_system.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <utility>
#include <vector>

#include "platform/drive_c_open_posix.h"
#include "util/runtime_error.h"
#include "util/text.h"

namespace rivo::platform {

namespace {

bool IsSep(char16_t c) {
    return c == u'\\' || c == u'/';
}

enum class Where {
    DriveC,     // on drive C, components from its root
    Elsewhere,  // another drive or a network path: never exists
};

struct WinPath {
    Where where = Where::Elsewhere;
    std::vector<std::u16string> components;  // normalized ("." and ".." applied)
    bool trailingSep = false;
};

struct CurrentDirs {
    std::mutex mutex;
    std::vector<std::u16string> driveC;  // components below C:\ .
};

CurrentDirs& Current() {
    static CurrentDirs dirs;
    return dirs;
}

// Opens beneath drive C; a failure for want of descriptors or memory is a
// run-time error, never a missing entry.
int Open(const std::string& relative, int flags) {
    const int fd = OpenOnDriveC(relative, flags);
    if (fd < 0) {
        const int error = errno;
        RaiseIfOutOfResources(error);
        errno = error;
    }
    return fd;
}

// Reads every entry of the folder open as `listing` (its own descriptor,
// closed here), handing `keep` each name and its type as the listing tells
// it; an error while listing raises instead of ending the listing early.
// The entries come straight from getdents64: a DIR stream would first look
// at the descriptor three more times (fdopendir's fstat and two fcntl).
template <typename Keep>
void ReadListing(int listing, Keep keep) {
    // Closed however the reading ends: `keep` may run out of memory.
    struct Closer {
        int fd;
        ~Closer() { close(fd); }
    } closer{listing};
    alignas(dirent64) char buffer[8192];
    int error = 0;
    for (;;) {
        const ssize_t n = getdents64(listing, buffer, sizeof buffer);
        if (n <= 0) {
            if (n < 0) error = errno;
            break;
        }
        for (ssize_t at = 0; at < n;) {
            const auto* entry = reinterpret_cast<const dirent64*>(buffer + at);
            keep(entry->d_name, entry->d_type);
            at += entry->d_reclen;
        }
    }
    if (error != 0) RaiseError(error == ENOMEM ? kErrOutOfMemory : kErrDeviceIo);
}

// The descriptor of a folder opened to be listed, or -1 when it did not
// open; raises when that was for want of descriptors or memory.
int OpenListing(int listing) {
    if (listing < 0) RaiseIfOutOfResources(errno);
    return listing;
}

// A component as Windows looks it up: without its trailing dots and
// blanks ("VERSION.ini." is "VERSION.ini"). "." and "..", a component of
// dots and blanks only, and a wildcard pattern ("*." lists names without an
// extension) stay as they are.
std::u16string WithoutTrailingDotsAndBlanks(std::u16string part) {
    if (part == u"." || part == u".." || part.find_first_of(u"*?") != std::u16string::npos) {
        return part;
    }
    const size_t last = part.find_last_not_of(u". ");
    if (last == std::u16string::npos) return part;
    part.resize(last + 1);
    return part;
}

// Splits text at backslashes and slashes into out, applying "." and "..";
// ".." never climbs above the drive root (C:\.. is C:\).
void AppendComponents(std::u16string_view text, std::vector<std::u16string>& out) {
    size_t i = 0;
    while (i <= text.size()) {
        size_t j = i;
        while (j < text.size() && !IsSep(text[j])) ++j;
        std::u16string part = WithoutTrailingDotsAndBlanks(std::u16string(text.substr(i, j - i)));
        if (part == u"..") {
            if (!out.empty()) out.pop_back();
        } else if (!part.empty() && part != u".") {
            out.push_back(std::move(part));
        }
        i = j + 1;
    }
}

WinPath Parse(std::u16string_view path) {
    WinPath p;
    if (path.empty()) return p;
    p.trailingSep = IsSep(path.back());
    if (path.size() >= 2 && IsSep(path[0]) && IsSep(path[1])) return p;  // \\server\share
    std::u16string_view rest = path;
    if (path.size() >= 2 && path[1] == u':') {
        if (AsciiLower(path[0]) != u'c') return p;
        rest = path.substr(2);
    }
    // The current drive is always C: "\A" is A at its root, "A" and "C:A"
    // are A in its current directory.
    p.where = Where::DriveC;
    if (rest.empty() || !IsSep(rest[0])) {
        std::lock_guard<std::mutex> lock(Current().mutex);
        p.components = Current().driveC;
    }
    AppendComponents(rest, p.components);
    return p;
}

// The entry of the folder `dir` (open) whose name equals name without
// regard to ASCII letter case; the exact spelling when it exists, else the
// first such name in byte order, else name itself.
std::string MatchComponent(int dir, const std::string& name) {
    struct stat st;
    if (fstatat(dir, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) return name;
    const int d = OpenListing(openat(dir, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (d < 0) return name;
    std::string lowered = AsciiLower(name);
    std::string best;
    ReadListing(d, [&](const char* entry, unsigned char /*type*/) {
        if (AsciiLower(std::string_view(entry)) == lowered && (best.empty() || entry < best)) {
            best = entry;
        }
    });
    return best.empty() ? name : best;
}

// The first `count` components as spelt, joined below the drive C folder.
std::string Spelt(const std::vector<std::u16string>& components, size_t count) {
    std::string relative;
    for (size_t i = 0; i < count; ++i) {
        if (i > 0) relative += '/';
        relative += ToUtf8(components[i]);
    }
    return relative;
}

// The path below the drive C folder of the first `count` components, each
// matched in its folder as opened beneath drive C; nullopt when one of them
// is a link that leads outside. When `found` is given and the path opened
// as spelt, it receives what that open found there (else it is left
// alone), so that the caller need not open the path once more to look.
std::optional<std::string> Resolve(const std::vector<std::u16string>& components, size_t count,
                                   std::optional<struct stat>* found = nullptr) {
    std::string relative;
    // The path as spelt, when it opens beneath drive C: every component was
    // then found in its folder by its exact spelling, which matching prefers,
    // so it is the answer the matching below would give (one open in place
    // of two for each component).
    if (count > 0) {
        relative = Spelt(components, count);
        const int fd = Open(relative, O_PATH);
        if (fd >= 0) {
            struct stat st;
            if (found != nullptr && fstat(fd, &st) == 0) *found = st;
            close(fd);
            return relative;
        }
        relative.clear();
    }
    bool exists = true;
    for (size_t i = 0; i < count; ++i) {
        std::string name = ToUtf8(components[i]);
        if (exists) {
            const int dir = Open(relative, O_PATH | O_DIRECTORY);
            if (dir < 0 && (errno == EXDEV || errno == ELOOP)) return std::nullopt;
            exists = dir >= 0;
            if (exists) {
                name = MatchComponent(dir, name);
                close(dir);
            }
        }
        relative += (relative.empty() ? "" : "/") + name;
    }
    // The last component may be a link too.
    if (exists && count > 0) {
        const int fd = Open(relative, O_PATH);
        if (fd >= 0) {
            close(fd);
        } else if (errno == EXDEV || errno == ELOOP) {
            return std::nullopt;
        }
    }
    return relative;
}

std::string HostPath(const std::string& relative) {
    return relative.empty() ? DriveCRoot() : DriveCRoot() + "/" + relative;
}

// What a path below drive C is, looked at through one open beneath it.
bool Exists(const std::string& relative, bool* isDir) {
    const int fd = Open(relative, O_PATH);
    if (fd < 0) return false;
    struct stat st;
    const bool ok = fstat(fd, &st) == 0;
    close(fd);
    if (ok) *isDir = S_ISDIR(st.st_mode);
    return ok;
}

// Whether a listed entry must be opened to tell what it is: a link (it may
// lead outside drive C, or nowhere) or an entry whose type the file system
// does not report. Any other entry of a folder opened beneath drive C is what
// the listing says: a plain file, a folder, or something else, never a link.
bool NeedsALook(unsigned char type) {
    return type == DT_LNK || type == DT_UNKNOWN;
}

bool IsDirectory(const std::string& relative) {
    bool isDir = false;
    return Exists(relative, &isDir) && isDir;
}

bool Counts(bool isDir, int attributes) {
    return !isDir || (attributes & kAttrDirectory) != 0;
}

// Windows wildcard match ("*" any run, "?" one character), ASCII letter case
// ignored.
bool WildMatch(std::string_view pattern, std::string_view name) {
    size_t p = 0, n = 0, starP = std::string_view::npos, starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            starP = p++;
            starN = n;
        } else if (p < pattern.size() &&
                   (pattern[p] == '?' || AsciiLower(std::string_view(&pattern[p], 1)) ==
                                             AsciiLower(std::string_view(&name[n], 1)))) {
            ++p;
            ++n;
        } else if (starP != std::string_view::npos) {
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    return p == pattern.size();
}

// The first visible entry of dir (in byte order) whose name matches pattern
// and that counts for attributes.
std::u16string FirstListed(const std::string& dir, std::string_view pattern, int attributes) {
    const int d = OpenListing(Open(dir, O_RDONLY | O_DIRECTORY));
    if (d < 0) return u"";
    std::vector<std::pair<std::string, unsigned char>> names;
    ReadListing(d, [&](const char* name, unsigned char type) {
        if (*name != '\0' && *name != '.' && WildMatch(pattern, name))
            names.emplace_back(name, type);
    });
    std::sort(names.begin(), names.end());
    for (const auto& [name, type] : names) {
        bool isDir = type == DT_DIR;
        if (NeedsALook(type)) {
            // A link that leads outside is no entry.
            const std::string entry = dir.empty() ? name : dir + "/" + name;
            if (!Exists(entry, &isDir)) continue;
        }
        if (Counts(isDir, attributes)) return FromUtf8(name);
    }
    return u"";
}

void CheckedPath(const WinPath& p) {
    if (p.where == Where::Elsewhere) RaiseError(kErrPathNotFound);
}

}  // namespace

std::string DriveCRoot() {
    const char* root = getenv("RIVO_DRIVE_C");
    if (root != nullptr && *root != '\0') return root;
    const char* prefix = getenv("WINEPREFIX");
    if (prefix != nullptr && *prefix != '\0') return std::string(prefix) + "/drive_c";
    const char* home = getenv("HOME");
    return std::string(home != nullptr ? home : "") + "/.wine/drive_c";
}

std::optional<std::string> DriveCRelative(std::u16string_view path) {
    WinPath p = Parse(path);
    if (p.where == Where::Elsewhere) return std::nullopt;
    return Resolve(p.components, p.components.size());
}

std::optional<std::string> MapWindowsPath(std::u16string_view path) {
    std::optional<std::string> relative = DriveCRelative(path);
    if (!relative) return std::nullopt;
    return HostPath(*relative);
}

std::u16string Dir(std::u16string_view path, int attributes) {
    WinPath p = Parse(path);
    if (p.where == Where::Elsewhere) return u"";
    if (p.trailingSep || p.components.empty()) {
        // A folder asked with a trailing backslash lists its contents: its
        // first entry is "." (except at a drive root), then the others.
        auto dir = Resolve(p.components, p.components.size());
        if (!dir || !IsDirectory(*dir)) return u"";
        if ((attributes & kAttrDirectory) != 0 && !p.components.empty()) return u".";
        return FirstListed(*dir, "*", attributes);
    }
    std::string last = ToUtf8(p.components.back());
    if (last.find_first_of("*?") != std::string::npos) {
        auto dir = Resolve(p.components, p.components.size() - 1);
        return dir ? FirstListed(*dir, last, attributes) : u"";
    }
    std::optional<struct stat> found;
    auto full = Resolve(p.components, p.components.size(), &found);
    if (!full) return u"";
    std::string name = full->substr(full->rfind('/') + 1);
    if (name.empty() || name[0] == '.') return u"";
    bool isDir = false;
    if (found) {
        isDir = S_ISDIR(found->st_mode);
    } else if (!Exists(*full, &isDir)) {
        return u"";
    }
    if (!Counts(isDir, attributes)) return u"";
    return FromUtf8(name);
}

std::vector<FolderEntry> ListFolder(std::u16string_view path) {
    std::vector<FolderEntry> entries;
    const WinPath p = Parse(path);
    if (p.where == Where::Elsewhere) return entries;
    // The folder as spelt, opened for listing in one step when it is there:
    // the matching would find it by that spelling, which it prefers, and
    // open it once to look and once more to list.
    std::optional<std::string> relative = Spelt(p.components, p.components.size());
    int d = Open(*relative, O_RDONLY | O_DIRECTORY);
    if (d < 0) {
        relative = Resolve(p.components, p.components.size());
        if (!relative) return entries;
        d = OpenListing(Open(*relative, O_RDONLY | O_DIRECTORY));
        if (d < 0) return entries;
    }
    std::vector<std::pair<std::string, unsigned char>> names;
    ReadListing(d, [&](const char* name, unsigned char type) {
        if (*name != '\0' && *name != '.') names.emplace_back(name, type);
    });
    std::sort(names.begin(), names.end());
    for (const auto& [name, type] : names) {
        if (!NeedsALook(type)) {
            if (type == DT_DIR || type == DT_REG)
                entries.push_back({FromUtf8(name), type == DT_DIR});
            continue;
        }
        const int fd = Open(relative->empty() ? name : *relative + "/" + name, O_PATH);
        if (fd < 0) continue;  // gone, or a link that leads outside
        struct stat st;
        const bool known = fstat(fd, &st) == 0;
        close(fd);
        if (known && (S_ISDIR(st.st_mode) || S_ISREG(st.st_mode))) {
            entries.push_back({FromUtf8(name), S_ISDIR(st.st_mode)});
        }
    }
    return entries;
}

bool DirectoryExists(std::u16string_view path) {
    return !Dir(path, kAttrDirectory).empty();
}

bool FileExists(std::u16string_view path) {
    return !Dir(path, kAttrNormal).empty();
}

void MkDir(std::u16string_view path) {
    WinPath p = Parse(path);
    CheckedPath(p);
    if (p.components.empty()) {
        // A drive root, or an empty path, cannot be created.
        RaiseError(path.empty() ? kErrPathNotFound : kErrPathFileAccess);
    }
    auto parent = Resolve(p.components, p.components.size() - 1);
    if (!parent || !IsDirectory(*parent)) RaiseError(kErrPathNotFound);
    auto full = Resolve(p.components, p.components.size());
    if (!full) RaiseError(kErrPathFileAccess);
    // Made inside the parent as opened beneath drive C: a link swapped in
    // for the parent cannot move it outside.
    const int dir = Open(*parent, O_PATH | O_DIRECTORY);
    if (dir < 0) RaiseError(kErrPathNotFound);
    const std::string name = full->substr(full->rfind('/') + 1);
    const int made = mkdirat(dir, name.c_str(), 0777);
    const int error = errno;
    close(dir);
    if (made != 0) {
        RaiseError(error == ENOENT || error == ENOTDIR ? kErrPathNotFound : kErrPathFileAccess);
    }
}

void ChDir(std::u16string_view path) {
    WinPath p = Parse(path);
    CheckedPath(p);
    auto full = Resolve(p.components, p.components.size());
    if (!full || !IsDirectory(*full)) RaiseError(kErrPathNotFound);
    std::lock_guard<std::mutex> lock(Current().mutex);
    Current().driveC = p.components;
}

std::u16string CurDirC() {
    std::lock_guard<std::mutex> lock(Current().mutex);
    std::u16string out = u"C:";
    for (const auto& c : Current().driveC) out += u"\\" + c;
    if (Current().driveC.empty()) out += u"\\";
    return out;
}

void ResetCurrentDirectories() {
    std::lock_guard<std::mutex> lock(Current().mutex);
    Current().driveC.clear();
}

bool AppendToHostFile(std::u16string_view hostPath, std::string_view bytes) {
    FILE* file = std::fopen(ToUtf8(hostPath).c_str(), "ab");
    if (file == nullptr) return false;
    // One write of the whole text in append mode keeps it in one piece.
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && written;
}

}  // namespace rivo::platform
