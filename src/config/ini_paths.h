// The directory the installation profile is read from: the logon-aware
// installation directory, or the Windows directory when the profile is not
// there.
#pragma once

#include <string>

#include "util/boolean.h"

namespace rivo {

std::u16string Get_IniDir();
Boolean Check_IniFile();
std::u16string Get_WinDir();

}  // namespace rivo
