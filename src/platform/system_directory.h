// The Windows system directory and the Windows directory. Off Windows the
// system directory is C:\Windows\system32 on drive C.
#pragma once

#include <cstdint>
#include <string>

namespace rivo::platform {

// Stand-in for kernel32's GetSystemDirectoryA: copies the system directory
// (code page 932, NUL-terminated) into buffer when it fits in size bytes and
// returns its length; otherwise copies nothing and returns the size needed,
// NUL included.
uint32_t GetSystemDirectoryA(char* buffer, uint32_t size);

// The Windows directory: the parent of the system directory ("C:\Windows").
std::u16string WindowsDirectory();

}  // namespace rivo::platform
