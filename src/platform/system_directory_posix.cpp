// The system directory off Windows: a fixed folder on drive C.
#include "platform/system_directory.h"

#include <cstring>

namespace rivo::platform {

namespace {
constexpr char kSystemDirectory[] = "C:\\Windows\\system32";
}  // namespace

uint32_t GetSystemDirectoryA(char* buffer, uint32_t size) {
    constexpr uint32_t length = sizeof kSystemDirectory - 1;
    if (buffer == nullptr || size < length + 1) return length + 1;
    std::memcpy(buffer, kSystemDirectory, length + 1);
    return length;
}

std::u16string WindowsDirectory() {
    return u"C:\\Windows";
}

}  // namespace rivo::platform
