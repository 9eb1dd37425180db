// Finding a server's folder and its database files below C:\MSSQL.
#include "db/ado/embedded/server_folder.h"

#include <algorithm>

#include "db/ado/embedded/host_path.h"
#include "platform/file_system.h"
#include "util/text.h"

namespace rivo::ado {

namespace {

// The entry of the drive C folder `folder` whose name equals `name`
// ignoring ASCII case (the first such in code order, so the choice does not
// depend on the listing order); hidden entries and links leading outside
// drive C are never found.
std::optional<platform::FolderEntry> FindEntry(const std::u16string& folder,
                                               std::u16string_view name, bool wantDirectory) {
    for (platform::FolderEntry& entry : platform::ListFolder(folder)) {
        if (entry.directory == wantDirectory && EqualsIgnoreAsciiCase(entry.name, name)) {
            return std::move(entry);
        }
    }
    return std::nullopt;
}

bool EndsWithDb(std::u16string_view name) {
    return name.size() > 3 && EqualsIgnoreAsciiCase(name.substr(name.size() - 3), u".db");
}

}  // namespace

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
    auto mssql = FindEntry(u"C:\\", u"MSSQL", true);
    if (!mssql) return std::nullopt;
    const std::u16string mssqlPath = u"C:\\" + mssql->name;
    auto folder = FindEntry(mssqlPath, name, true);
    if (!folder) return std::nullopt;

    // The host path SQLite is given; the engine's VFS opens each file in it
    // beneath drive C.
    ServerFolder result;
    result.path = embedded::JoinHostPath(
        embedded::JoinHostPath(embedded::HostDriveCRoot(), ToUtf8(mssql->name)),
        ToUtf8(folder->name));
    result.windowsPath = mssqlPath + u"\\" + folder->name;
    for (const platform::FolderEntry& entry : platform::ListFolder(result.windowsPath)) {
        if (entry.directory || !EndsWithDb(entry.name)) continue;
        DatabaseFile file;
        file.name = entry.name.substr(0, entry.name.size() - 3);
        file.path = embedded::JoinHostPath(result.path, ToUtf8(entry.name));
        file.windowsPath = result.windowsPath + u"\\" + entry.name;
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
