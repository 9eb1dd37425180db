// Reading the host suite's profile files: keys of section "CORVEL" of the
// installation profile (Get_IniData) and any key of any profile, named
// directly, by variant designator or through a key of the installation
// profile (Get_IniString). Both return trimmed text, "" when nothing is found.
#pragma once

#include <cstdint>
#include <string>

namespace rivo {

std::u16string Get_IniData(std::u16string KeyName);
std::u16string Get_IniString(std::u16string IniFile, std::u16string Section, std::u16string KeyName,
                             int16_t Size);

}  // namespace rivo
