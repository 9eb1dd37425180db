// Host paths on Windows: "\" between components (a folder ending in "\" or
// "/", or a bare drive "C:", takes none), a path made absolute and
// normalized by GetFullPathNameW.
#include <windows.h>

#include <system_error>

#include "db/ado/embedded/host_path.h"
#include "platform/file_system.h"
#include "platform/wide.h"
#include "util/text.h"

namespace rivo::ado::embedded {

std::string JoinHostPath(std::string folder, std::string_view name) {
    const bool bareDrive = folder.size() == 2 && folder[1] == ':';
    if (!folder.empty() && folder.back() != '\\' && folder.back() != '/' && !bareDrive) {
        folder += '\\';
    }
    folder += name;
    return folder;
}

std::string HostDriveCRoot() {
    return platform::DriveCRoot();
}

std::string AbsoluteHostPath(const std::string& path) {
    if (path.empty()) return path;
    const std::wstring given = platform::Wide(FromUtf8(path));
    std::wstring full(MAX_PATH, L'\0');
    for (;;) {
        DWORD length =
            GetFullPathNameW(given.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
        if (length == 0) {
            throw std::system_error(static_cast<int>(GetLastError()), std::system_category(),
                                    "GetFullPathNameW");
        }
        if (length < full.size()) {
            full.resize(length);
            return ToUtf8(platform::FromWide(full));
        }
        full.assign(length, L'\0');
    }
}

}  // namespace rivo::ado::embedded
