// Finding a server's folder and its database files below C:\MSSQL.
#include "db/ado/server_folder.h"

#include <algorithm>
#include <filesystem>

#include "platform/file_system.h"
#include "util/text.h"

namespace rivo::ado {

namespace fs = std::filesystem;

namespace {

// Whether an entry that is a symbolic link leads to a place inside the drive
// C folder; a link that leads outside (or nowhere) is never used.
bool LinkStaysOnDriveC(const fs::directory_entry& entry) {
    std::error_code ec;
    if (!entry.is_symlink(ec)) return true;
    const fs::path root = fs::canonical(platform::DriveCRoot(), ec);
    if (ec) return false;
    const fs::path target = fs::canonical(entry.path(), ec);
    if (ec) return false;
    const fs::path inside = target.lexically_relative(root);
    return !inside.empty() && *inside.begin() != "..";
}

// The entry of `dir` whose name equals `name` ignoring ASCII case; hidden
// entries (leading ".") and links leading outside drive C are never found.
std::optional<fs::directory_entry> FindEntry(const fs::path& dir, std::u16string_view name,
                                             bool wantDirectory) {
    std::error_code ec;
    fs::directory_iterator it(dir, ec);
    if (ec) return std::nullopt;
    std::optional<fs::directory_entry> found;
    std::u16string foundName;
    for (const fs::directory_entry& entry : it) {
        std::u16string entryName = FromUtf8(Utf8Path(entry.path().filename()));
        if (entryName.empty() || entryName[0] == u'.') continue;
        if (!EqualsIgnoreAsciiCase(entryName, name)) continue;
        if (!LinkStaysOnDriveC(entry)) continue;
        bool isDirectory = entry.is_directory(ec);
        if (wantDirectory != isDirectory) continue;
        // Several spellings of one name: take the first in code order, so
        // the choice does not depend on the listing order.
        if (!found || entryName < foundName) {
            found = entry;
            foundName = entryName;
        }
    }
    return found;
}

bool EndsWithDb(std::u16string_view name) {
    return name.size() > 3 && EqualsIgnoreAsciiCase(name.substr(name.size() - 3), u".db");
}

}  // namespace

std::string Utf8Path(const fs::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

fs::path PathFromUtf8(const std::string& utf8) {
    return fs::path(std::u8string(utf8.begin(), utf8.end()));
}

std::u16string ServerFolderName(std::u16string_view server) {
    std::u16string name(server);
    for (char16_t& c : name) {
        switch (c) {
            case u'\\':
            case u'/':
            case u':':
            case u'*':
            case u'?':
            case u'"':
            case u'<':
            case u'>':
            case u'|':
                c = u'_';
                break;
            default:
                if (c < 0x20) c = u'_';
        }
    }
    return name;
}

std::optional<ServerFolder> FindServerFolder(std::u16string_view server) {
    std::u16string name = ServerFolderName(server);
    // "", "." and ".." name no server; the listing below skips them anyway.
    if (name.empty() || name.find_first_not_of(u'.') == std::u16string::npos) return std::nullopt;
    auto mssql = FindEntry(fs::path(platform::DriveCRoot()), u"MSSQL", true);
    if (!mssql) return std::nullopt;
    auto folder = FindEntry(mssql->path(), name, true);
    if (!folder) return std::nullopt;

    ServerFolder result;
    result.path = Utf8Path(folder->path());
    result.windowsPath = u"C:\\" + FromUtf8(Utf8Path(mssql->path().filename())) + u"\\" +
                         FromUtf8(Utf8Path(folder->path().filename()));
    std::error_code ec;
    fs::directory_iterator it(folder->path(), ec);
    if (ec) return result;
    for (const fs::directory_entry& entry : it) {
        std::u16string fileName = FromUtf8(Utf8Path(entry.path().filename()));
        if (fileName.empty() || fileName[0] == u'.' || !EndsWithDb(fileName)) continue;
        if (!entry.is_regular_file(ec) || !LinkStaysOnDriveC(entry)) continue;
        DatabaseFile file;
        file.name = fileName.substr(0, fileName.size() - 3);
        file.path = Utf8Path(entry.path());
        file.windowsPath = result.windowsPath + u"\\" + fileName;
        result.databases.push_back(std::move(file));
    }
    std::sort(result.databases.begin(), result.databases.end(),
              [](const DatabaseFile& a, const DatabaseFile& b) { return a.name < b.name; });
    // Two spellings of one database: the first in code order stands.
    std::vector<DatabaseFile> unique;
    for (DatabaseFile& file : result.databases) {
        bool seen = std::any_of(unique.begin(), unique.end(), [&](const DatabaseFile& u) {
            return EqualsIgnoreAsciiCase(u.name, file.name);
        });
        if (!seen) unique.push_back(std::move(file));
    }
    result.databases = std::move(unique);
    return result;
}

const DatabaseFile* FindDatabase(const ServerFolder& folder, std::u16string_view database) {
    for (const DatabaseFile& file : folder.databases) {
        if (EqualsIgnoreAsciiCase(file.name, database)) return &file;
    }
    return nullptr;
}

}  // namespace rivo::ado
