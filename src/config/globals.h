// Program-wide values of the installation and configuration: where the
// installation profile lives, the store id, the server of each database and
// the fixed login. They live for the whole process; ResetConfigGlobals puts
// them back to their start values (tests start every case from there).
#pragma once

#include <cstdint>
#include <string>

namespace rivo {

extern std::u16string IniDrive;   // "C:" when an installation was found, else ""
extern std::u16string IniSubDir;  // "\TAWIN\", "\TBWin\" or "\TBWIN\"
extern std::u16string IniName;    // "TRVA.ini", "TRVB.ini" or "TRVC.ini"
extern int16_t MiseID;            // the store id of every store-specific query

extern std::u16string DbTori;  // server of MSTORI
extern std::u16string DbJsho;  // server of MSJSHO
extern std::u16string DbKyak;  // server of MSKYAK
extern std::u16string DbUria;  // server of MSURIA
extern std::u16string DbLocl;  // server of MSLOCL
extern std::u16string DbHonb;  // server of MSHONB
extern std::u16string DbUser;
extern std::u16string DbPassword;

void ResetConfigGlobals();

}  // namespace rivo
