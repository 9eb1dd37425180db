// The system directory on Windows: kernel32's own answer.
#include <windows.h>

#include "platform/system_directory.h"
#include "util/cp932.h"

namespace rivo::platform {

uint32_t GetSystemDirectoryA(char* buffer, uint32_t size) {
    return ::GetSystemDirectoryA(buffer, size);
}

std::u16string WindowsDirectory() {
    char buffer[MAX_PATH + 1];
    uint32_t n = GetSystemDirectoryA(buffer, sizeof buffer);
    if (n == 0 || n >= sizeof buffer) return u"C:\\Windows";
    std::u16string system = FromCp932(std::string_view(buffer, n));
    size_t slash = system.find_last_of(u"\\/");
    return slash == std::u16string::npos ? system : system.substr(0, slash);
}

}  // namespace rivo::platform
