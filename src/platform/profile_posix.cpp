// The profile function off Windows: reads the profile file named by a
// Windows path on drive C and looks the value up with the same rules as
// kernel32's GetPrivateProfileStringA (see profile.cpp).
#include <sys/stat.h>

#include <fstream>
#include <string>

#include "platform/file_system.h"
#include "platform/profile.h"
#include "platform/system_directory.h"
#include "util/cp932.h"

namespace rivo::platform {

namespace {

// The whole file; false when it cannot be read as a file.
bool ReadFile(const char* fileName, std::string& content) {
    if (fileName == nullptr) return false;
    std::u16string name = FromCp932(fileName);
    if (name.find_first_of(u"\\/:") == std::u16string::npos) {
        name = WindowsDirectory() + u"\\" + name;
    }
    // Opening a file is no listing: a hidden file is read like any other,
    // but a folder or a missing file is no profile.
    auto posix = MapWindowsPath(name);
    struct stat st;
    if (!posix || stat(posix->c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    std::ifstream in(*posix, std::ios::binary);
    if (!in) return false;
    in.seekg(0, std::ios::end);
    std::streamoff length = in.tellg();
    if (length < 0) return false;
    in.seekg(0, std::ios::beg);
    content.resize(static_cast<size_t>(length));
    in.read(content.data(), length);
    content.resize(static_cast<size_t>(in.gcount()));
    return true;
}

}  // namespace

uint32_t GetPrivateProfileStringA(const char* appName, const char* keyName,
                                  const char* defaultValue, char* returned, uint32_t size,
                                  const char* fileName) {
    std::string content;
    try {
        if (!ReadFile(fileName, content)) content.clear();
    } catch (...) {
        content.clear();
    }
    return ProfileStringFromContent(content, appName, keyName, defaultValue, returned, size);
}

}  // namespace rivo::platform
