// The profile function on Windows: kernel32's GetPrivateProfileStringA
// itself, texts in the system's ANSI code page (932 on the stores' PCs).
#include <windows.h>

#include "platform/profile.h"

namespace rivo::platform {

uint32_t GetPrivateProfileStringA(const char* appName, const char* keyName,
                                  const char* defaultValue, char* returned, uint32_t size,
                                  const char* fileName) {
    return ::GetPrivateProfileStringA(appName, keyName, defaultValue, returned, size, fileName);
}

uint32_t GetPrivateProfileStringAhead(const char* appName, const char* keyName,
                                      const char* defaultValue, char* returned, uint32_t size,
                                      const char* fileName,
                                      const std::vector<std::string>& /*keysAhead*/) {
    return ::GetPrivateProfileStringA(appName, keyName, defaultValue, returned, size, fileName);
}

}  // namespace rivo::platform
