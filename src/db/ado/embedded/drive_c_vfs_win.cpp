// The embedded engine's VFS on Windows: the system resolves drive C paths
// itself, so SQLite's own VFS opens the database files.
#include <windows.h>

#include "db/ado/embedded/drive_c_vfs.h"
#include "platform/wide.h"
#include "util/text.h"

namespace rivo::ado {

const char* DriveCVfsName() {
    return nullptr;
}

bool ReadDatabaseFileStart(const std::string& name, unsigned char* out, size_t size) {
    // Shared with every other reader and writer while it is read, as
    // SQLite's own VFS opens it.
    const HANDLE file = CreateFileW(platform::Wide(FromUtf8(name)).c_str(), GENERIC_READ,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    DWORD read = 0;
    const BOOL ok = ReadFile(file, out, static_cast<DWORD>(size), &read, nullptr);
    CloseHandle(file);
    return ok && read == size;
}

}  // namespace rivo::ado
