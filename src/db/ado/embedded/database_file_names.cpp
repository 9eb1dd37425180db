// File: URIs of the engine's database files and their drive C names in
// messages.
#include "db/ado/embedded/database_file_names.h"

#include "db/ado/embedded/host_path.h"
#include "util/text.h"

namespace rivo::ado::embedded {

// Builds SQLite file: URIs for database paths and rewrites SQLite messages so a file's host names
// show as its drive C name. FileUri percent-escapes each byte of the absolute path outside
// letters, digits and "/-._~" and appends the mode parameter. NamedAsOnDriveC replaces both URIs,
// then the absolute path, then the path as given.
std::string FileUri(const std::string& path, bool readOnly) {
    static const char kHex[] = "0123456789ABCDEF";
    const std::string absolute = AbsoluteHostPath(path);
    std::string uri = "file:";
    for (unsigned char c : absolute) {
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
            c == '/' || c == '-' || c == '.' || c == '_' || c == '~') {
            uri += static_cast<char>(c);
        } else {
            uri += '%';
            // High nibble first: a space (0x20) becomes "%20".
            uri += kHex[c >> 4];
            uri += kHex[c & 15];
        }
    }
    return uri + (readOnly ? "?mode=ro" : "?mode=rw");
}

std::u16string NamedAsOnDriveC(std::u16string message, const DatabaseFile& file) {
    const std::string absolute = AbsoluteHostPath(file.path);
    for (const std::string& host :
         {FileUri(file.path, false), FileUri(file.path, true), absolute, file.path}) {
        const std::u16string hostName = FromUtf8(host);
        if (hostName.empty()) continue;
        for (size_t at = message.find(hostName); at != std::u16string::npos;
             at = message.find(hostName, at + file.windowsPath.size())) {
            message.replace(at, hostName.size(), file.windowsPath);
        }
    }
    return message;
}

}  // namespace rivo::ado::embedded
