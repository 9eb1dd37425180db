// Drive C, listings and directories off Windows. Drive C: is a folder of the
// host file system; each component of a Windows path is matched to an
// existing entry without regard to ASCII letter case, the way Windows finds
// names. Other drives and network paths do not exist here. The current
// directory of drive C, and the one that paths without a drive are relative
// to, are kept by this stand-in; the process's own working directory is
// never changed.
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
    NoDrive,    // relative to the current directory of paths without a drive
    Elsewhere,  // another drive or a network path: never exists
};

struct WinPath {
    Where where = Where::Elsewhere;
    std::vector<std::u16string> components;  // normalized ("." and ".." applied)
    bool trailingSep = false;
};

struct CurrentDirs {
    std::mutex mutex;
    std::vector<std::u16string> driveC;      // components below C:\ .
    std::optional<std::string> noDriveBase;  // POSIX; unset = working directory
};

CurrentDirs& Current() {
    static CurrentDirs dirs;
    return dirs;
}

std::string WorkingDirectory() {
    std::string buf(4096, '\0');
    if (getcwd(buf.data(), buf.size()) == nullptr) return ".";
    buf.resize(std::char_traits<char>::length(buf.c_str()));
    return buf;
}

// Splits text at backslashes and slashes into out, applying "." and "..";
// ".." never climbs above a drive root but may above a relative base.
void AppendComponents(std::u16string_view text, std::vector<std::u16string>& out, bool relative) {
    size_t i = 0;
    while (i <= text.size()) {
        size_t j = i;
        while (j < text.size() && !IsSep(text[j])) ++j;
        std::u16string part(text.substr(i, j - i));
        if (part == u"..") {
            if (!out.empty() && out.back() != u"..") {
                out.pop_back();
            } else if (relative) {
                out.push_back(std::move(part));
            }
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
    if (path.size() >= 2 && path[1] == u':') {
        char16_t drive = AsciiLower(path[0]);
        if (drive != u'c') return p;
        p.where = Where::DriveC;
        std::u16string_view rest = path.substr(2);
        if (rest.empty() || !IsSep(rest[0])) {
            std::lock_guard<std::mutex> lock(Current().mutex);
            p.components = Current().driveC;
        }
        AppendComponents(rest, p.components, false);
        return p;
    }
    // "\A" names A at the root of the current drive, which is drive C here.
    p.where = IsSep(path[0]) ? Where::DriveC : Where::NoDrive;
    AppendComponents(path, p.components, p.where == Where::NoDrive);
    return p;
}

std::string NoDriveBase() {
    std::lock_guard<std::mutex> lock(Current().mutex);
    return Current().noDriveBase ? *Current().noDriveBase : WorkingDirectory();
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

std::string Resolve(const std::string& base, const std::vector<std::u16string>& components,
                    size_t count) {
    std::string path = base;
    for (size_t i = 0; i < count; ++i) {
        std::string name = ToUtf8(components[i]);
        if (name == "..") {
            path += "/..";
            continue;
        }
        path += "/" + MatchComponent(path, name);
    }
    return path;
}

std::optional<std::string> BaseOf(const WinPath& p) {
    switch (p.where) {
        case Where::DriveC:
            return DriveCRoot();
        case Where::NoDrive:
            return NoDriveBase();
        case Where::Elsewhere:
            break;
    }
    return std::nullopt;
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
    for (const auto& name : names) {
        bool isDir = false;
        if (Exists(dir + "/" + name, &isDir) && Counts(isDir, attributes)) return FromUtf8(name);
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
    auto base = BaseOf(p);
    if (!base) return std::nullopt;
    return Resolve(*base, p.components, p.components.size());
}

std::u16string Dir(std::u16string_view path, int attributes) {
    WinPath p = Parse(path);
    auto base = BaseOf(p);
    if (!base) return u"";
    if (p.trailingSep || p.components.empty()) {
        // A folder asked with a trailing backslash lists its contents: its
        // first entry is "." (except at a drive root), then the others.
        std::string dir = Resolve(*base, p.components, p.components.size());
        if (!IsDirectory(dir)) return u"";
        if ((attributes & kAttrDirectory) != 0 && !p.components.empty()) return u".";
        return FirstListed(dir, "*", attributes);
    }
    std::string last = ToUtf8(p.components.back());
    if (last.find_first_of("*?") != std::string::npos) {
        std::string dir = Resolve(*base, p.components, p.components.size() - 1);
        return FirstListed(dir, last, attributes);
    }
    std::string full = Resolve(*base, p.components, p.components.size());
    std::string name = full.substr(full.rfind('/') + 1);
    if (name.empty() || name[0] == '.') return u"";
    bool isDir = false;
    if (!Exists(full, &isDir) || !Counts(isDir, attributes)) return u"";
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
    auto base = BaseOf(p);
    if (p.components.empty()) {
        // A drive root, or an empty path, cannot be created.
        RaiseError(path.empty() ? kErrPathNotFound : kErrPathFileAccess);
    }
    std::string parent = Resolve(*base, p.components, p.components.size() - 1);
    if (!IsDirectory(parent)) RaiseError(kErrPathNotFound);
    std::string full = Resolve(*base, p.components, p.components.size());
    if (mkdir(full.c_str(), 0777) != 0) {
        RaiseError(errno == ENOENT || errno == ENOTDIR ? kErrPathNotFound : kErrPathFileAccess);
    }
}

void ChDir(std::u16string_view path) {
    WinPath p = Parse(path);
    CheckedPath(p);
    std::string full = Resolve(*BaseOf(p), p.components, p.components.size());
    if (!IsDirectory(full)) RaiseError(kErrPathNotFound);
    std::lock_guard<std::mutex> lock(Current().mutex);
    if (p.where == Where::DriveC) {
        Current().driveC = p.components;
    } else {
        Current().noDriveBase = full;
    }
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
    Current().noDriveBase.reset();
}

bool AppendToHostFile(std::u16string_view hostPath, std::string_view bytes) {
    FILE* file = std::fopen(ToUtf8(hostPath).c_str(), "ab");
    if (file == nullptr) return false;
    // One write of the whole text in append mode keeps it in one piece.
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && written;
}

}  // namespace rivo::platform
