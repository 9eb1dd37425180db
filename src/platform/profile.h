// The profile function: reads one value of a Windows profile (.ini) file the
// way kernel32's GetPrivateProfileStringA does. Texts go in and come out as
// code page 932 bytes. It never throws and never writes past the caller's
// buffer, whatever the file holds.
#pragma once

#include <cstdint>
#include <string_view>

namespace rivo::platform {

// Copies the value of key `keyName` in section `appName` of profile file
// `fileName` into `returned` (at most size - 1 bytes, never half a
// double-byte character, NUL-terminated; the rest of the buffer is left as
// it was) and returns the number of bytes copied before the NUL. When the
// file, the section or the key is missing, `defaultValue` without its
// trailing blanks is copied instead. A file name without a path is looked
// up in the Windows directory. With a null appName the section names, and
// with a null keyName the key names of the section, are copied, each ended
// by a NUL, the list ended by one more.
uint32_t GetPrivateProfileStringA(const char* appName, const char* keyName,
                                  const char* defaultValue, char* returned, uint32_t size,
                                  const char* fileName);

// The same lookup on the bytes of a profile already in memory (content as
// the file holds it, byte-order mark included); the file function reads the
// file and calls this.
uint32_t ProfileStringFromContent(std::string_view content, const char* appName,
                                  const char* keyName, const char* defaultValue, char* returned,
                                  uint32_t size);

}  // namespace rivo::platform
