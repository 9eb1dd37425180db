// A database file's first bytes on Windows: the system resolves the path,
// the file is shared with every other reader and writer while it is read.
#include <windows.h>

#include "db/ado/embedded/journal_header.h"
#include "platform/wide.h"
#include "util/text.h"

namespace rivo::ado::embedded {

bool ReadDatabaseFileStart(const std::string& path, unsigned char* out, size_t size) {
    const HANDLE file = CreateFileW(platform::Wide(FromUtf8(path)).c_str(), GENERIC_READ,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    DWORD read = 0;
    const BOOL ok = ReadFile(file, out, static_cast<DWORD>(size), &read, nullptr);
    CloseHandle(file);
    return ok && read == size;
}

}  // namespace rivo::ado::embedded
