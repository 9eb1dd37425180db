// The directory the installation profile is read from. At the machine's own
// screen it is the installation sub-directory on the installation drive; in
// a remote logon the user's own copy under the home path is preferred when
// it holds the profile. When the profile is in neither place the reader
// falls back to the Windows directory, the parent of the system directory.
#include "config/ini_paths.h"

#include <string>

#include "config/globals.h"
#include "platform/environment.h"
#include "platform/file_system.h"
#include "platform/system_directory.h"
#include "util/cp932.h"
#include "util/string_helpers.h"

namespace rivo {

std::u16string Get_IniDir() {
    if (platform::Environ(u"SESSIONNAME") == u"Console") return IniDrive + IniSubDir;
    std::u16string home = platform::Environ(u"HOMEPATH");
    // Without a home path both places are the same directory: nothing to test.
    if (home.empty()) return IniDrive + IniSubDir;
    if (platform::FileExists(IniDrive + home + IniSubDir + IniName)) {
        return IniDrive + home + IniSubDir;
    }
    return IniDrive + IniSubDir;
}

Boolean Check_IniFile() {
    return ToBoolean(HoldsIniFile(Get_IniDir()));
}

bool HoldsIniFile(const std::u16string& dir) {
    return platform::FileExists(dir + IniName);
}

std::u16string Get_WinDir() {
    constexpr uint32_t kBufferLength = 261;
    std::string buffer(kBufferLength, '\0');
    if (platform::GetSystemDirectoryA(buffer.data(), kBufferLength) == 0) return u"Error";
    // The path is followed by NULs in the buffer; clean it, put it back into
    // a buffer of the same fixed length (blank-filled) and cut at the last
    // backslash: the part before is the Windows directory.
    std::u16string findChr;
    std::u16string path = Trim_Null(Value::String(FromCp932(buffer)), findChr, u" ");
    path.resize(kBufferLength, u' ');
    std::u16string left, right;
    Split_Str(path, u"\\", left, right, -1);
    return left;
}

}  // namespace rivo
