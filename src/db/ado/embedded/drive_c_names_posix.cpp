// Where the names the embedded engine gives SQLite lie beneath the drive C
// folder off Windows: the folder as an absolute path, a name's path below
// it, and the file a database name stands for once links inside drive C
// are followed. The VFS (drive_c_vfs_posix.cpp) maps every name it is
// handed through these.
#include "db/ado/embedded/drive_c_names_posix.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <string_view>
#include <vector>

#include "db/ado/embedded/host_path.h"
#include "platform/drive_c_open_posix.h"
#include "platform/file_system.h"

namespace rivo::ado {

namespace {

// Links followed in a database name before it is taken as it stands.
constexpr int kMostLinks = 40;

// "a/b/../c" as "a/c"; nullopt when ".." would climb above drive C.
std::optional<std::string> Normalized(const std::string& relative) {
    std::vector<std::string> parts;
    size_t i = 0;
    while (i <= relative.size()) {
        size_t j = relative.find('/', i);
        if (j == std::string::npos) j = relative.size();
        const std::string part = relative.substr(i, j - i);
        if (part == "..") {
            if (parts.empty()) return std::nullopt;
            parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        i = j + 1;
    }
    std::string out;
    for (const std::string& part : parts) out += (out.empty() ? "" : "/") + part;
    return out;
}

// An absolute path with its empty and "." components dropped and each ".."
// taking away the component before it ("/.." is "/"), without a trailing
// "/": what std::filesystem's lexically_normal gives, without running its
// code, which a start-up would otherwise page in for this one path.
std::string LexicallyNormal(const std::string& absolute) {
    std::vector<std::string_view> parts;
    const std::string_view path = absolute;
    size_t i = 0;
    while (i < path.size()) {
        size_t j = path.find('/', i);
        if (j == std::string_view::npos) j = path.size();
        const std::string_view part = path.substr(i, j - i);
        if (part == "..") {
            if (!parts.empty()) parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        i = j + 1;
    }
    if (parts.empty()) return "/";
    std::string out;
    for (std::string_view part : parts) {
        out += '/';
        out += part;
    }
    return out;
}

}  // namespace

// The drive C folder as an absolute path without a trailing "/".
// SQLite asks for it on every file test, so the last answer for an
// absolute drive C folder is kept (a relative one depends on the current
// directory and is worked out each time).
std::string AbsoluteRoot() {
    const std::string given = platform::DriveCRoot();
    thread_local std::string lastGiven;
    thread_local std::string lastRoot;
    if (!given.empty() && given[0] == '/' && given == lastGiven) return lastRoot;
    std::string root = LexicallyNormal(embedded::AbsoluteHostPath(given));
    if (!given.empty() && given[0] == '/') {
        // Both copies are made before either is kept: memory that runs out
        // between two assignments would pair this folder with the last one's
        // answer for the rest of the process.
        std::string keptGiven = given;
        std::string keptRoot = root;
        lastGiven.swap(keptGiven);
        lastRoot.swap(keptRoot);
    }
    return root;
}

// The path below the drive C folder of a name the engine gave SQLite.
std::optional<std::string> BelowDriveC(const char* name) {
    if (name == nullptr) return std::nullopt;
    const std::string root = AbsoluteRoot();
    const std::string path = name;
    if (path.size() <= root.size() + 1 || path.compare(0, root.size(), root) != 0 ||
        path[root.size()] != '/') {
        return std::nullopt;
    }
    return path.substr(root.size() + 1);
}

void SplitAtLastSlash(const std::string& relative, std::string& folder, std::string& leaf) {
    const size_t slash = relative.rfind('/');
    folder = slash == std::string::npos ? "" : relative.substr(0, slash);
    leaf = slash == std::string::npos ? relative : relative.substr(slash + 1);
}

// The file a database name stands for: a last component that is a link
// staying inside drive C is replaced by its target, so that the journal
// lies beside the file itself, where any other program looks for it.
std::string FollowLastLinks(std::string relative) {
    for (int i = 0; i < kMostLinks; ++i) {
        std::string folder, leaf;
        SplitAtLastSlash(relative, folder, leaf);
        // Everything that allocates comes before the folder is opened: a
        // failure then leaves no descriptor behind.
        std::string target(PATH_MAX, '\0');
        const int dir = platform::OpenOnDriveC(folder, O_PATH | O_DIRECTORY);
        if (dir < 0) break;
        struct stat st;
        ssize_t n = -1;
        if (fstatat(dir, leaf.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode)) {
            n = readlinkat(dir, leaf.c_str(), target.data(), target.size());
        }
        close(dir);
        if (n <= 0 || static_cast<size_t>(n) >= target.size() || target[0] == '/') break;
        target.resize(static_cast<size_t>(n));
        std::optional<std::string> next =
            Normalized(folder.empty() ? target : folder + "/" + target);
        if (!next || next->empty()) break;
        relative = *next;
    }
    return relative;
}

}  // namespace rivo::ado
