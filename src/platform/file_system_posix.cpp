// Drive C, listings and directories off Windows. Drive C: is a folder of the
// host file system; each component of a Windows path is matched to an
// existing entry without regard to ASCII letter case, the way Windows finds
// names. Other drives and network paths do not exist here. The process's
// current directory is drive C's current directory, kept by this stand-in
// (it starts at C:\; the host working directory is never used or changed),
// so a path without a drive resolves on drive C too, and ".." never climbs
// above the drive's root. Nothing outside the drive C folder is reached
// through a symbolic link either: a link whose target lies outside counts
// as missing.
#include "platform/file_system.h"

#include <dirent.h>
#include <errno.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <vector>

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

// The drive C folder with its symbolic links resolved (as given when it
// cannot be resolved).
std::string RealRoot() {
    std::string root = DriveCRoot();
    char* real = realpath(root.c_str(), nullptr);
    if (real == nullptr) return root;
    std::string out = real;
    free(real);
    return out;
}

// Whether a symbolic link leads to a place inside the drive C folder; a
// link that leads nowhere does not.
bool LinkStaysInside(const std::string& link, const std::string& realRoot) {
    char* real = realpath(link.c_str(), nullptr);
    if (real == nullptr) return false;
    std::string target = real;
    free(real);
    return target == realRoot ||
           (target.size() > realRoot.size() && target.compare(0, realRoot.size(), realRoot) == 0 &&
            target[realRoot.size()] == '/');
}

bool IsLink(const std::string& posix) {
    struct stat st;
    return lstat(posix.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

// The entry of dir whose name equals name without regard to ASCII letter
// case; the exact spelling when it exists, else the first such name in
// byte order, else name itself.
std::string MatchComponent(const std::string& dir, const std::string& name) {
    struct stat st;
    if (lstat((dir + "/" + name).c_str(), &st) == 0) return name;
    DIR* d = opendir(dir.c_str());
    if (d == nullptr) return name;
    std::string lowered = AsciiLower(name);
    std::string best;
    while (dirent* e = readdir(d)) {
        std::string entry = e->d_name;
        if (AsciiLower(entry) == lowered && (best.empty() || entry < best)) best = entry;
    }
    closedir(d);
    return best.empty() ? name : best;
}

// The POSIX path of the first `count` components below the drive C folder;
// nullopt when one of them is a symbolic link that leads outside it.
std::optional<std::string> Resolve(const std::vector<std::u16string>& components, size_t count) {
    std::string path = DriveCRoot();
    std::optional<std::string> realRoot;
    for (size_t i = 0; i < count; ++i) {
        path += "/" + MatchComponent(path, ToUtf8(components[i]));
        if (IsLink(path)) {
            if (!realRoot) realRoot = RealRoot();
            if (!LinkStaysInside(path, *realRoot)) return std::nullopt;
        }
    }
    return path;
}

bool IsDirectory(const std::string& posix) {
    struct stat st;
    return stat(posix.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool Exists(const std::string& posix, bool* isDir) {
    struct stat st;
    if (stat(posix.c_str(), &st) != 0) return false;
    *isDir = S_ISDIR(st.st_mode);
    return true;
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
    DIR* d = opendir(dir.c_str());
    if (d == nullptr) return u"";
    std::vector<std::string> names;
    while (dirent* e = readdir(d)) {
        std::string name = e->d_name;
        if (name.empty() || name[0] == '.') continue;
        if (WildMatch(pattern, name)) names.push_back(std::move(name));
    }
    closedir(d);
    std::sort(names.begin(), names.end());
    std::optional<std::string> realRoot;
    for (const auto& name : names) {
        const std::string entry = dir + "/" + name;
        if (IsLink(entry)) {
            if (!realRoot) realRoot = RealRoot();
            if (!LinkStaysInside(entry, *realRoot)) continue;
        }
        bool isDir = false;
        if (Exists(entry, &isDir) && Counts(isDir, attributes)) return FromUtf8(name);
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

std::optional<std::string> MapWindowsPath(std::u16string_view path) {
    WinPath p = Parse(path);
    if (p.where == Where::Elsewhere) return std::nullopt;
    return Resolve(p.components, p.components.size());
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
    auto full = Resolve(p.components, p.components.size());
    if (!full) return u"";
    std::string name = full->substr(full->rfind('/') + 1);
    if (name.empty() || name[0] == '.') return u"";
    bool isDir = false;
    if (!Exists(*full, &isDir) || !Counts(isDir, attributes)) return u"";
    return FromUtf8(name);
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
    if (mkdir(full->c_str(), 0777) != 0) {
        RaiseError(errno == ENOENT || errno == ENOTDIR ? kErrPathNotFound : kErrPathFileAccess);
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
