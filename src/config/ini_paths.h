// The directory the installation profile is read from: the logon-aware
// installation directory, or the Windows directory when the profile is not
// there.
#pragma once

#include <string>

#include "util/boolean.h"

namespace rivo {

std::u16string Get_IniDir();
Boolean Check_IniFile();
// Whether directory `dir` (a Get_IniDir answer) holds the installation
// profile: Check_IniFile's test, for a caller that has the directory.
bool HoldsIniFile(const std::u16string& dir);
std::u16string Get_WinDir();

}  // namespace rivo
