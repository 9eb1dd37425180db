// Storage of the configuration globals.
#include "config/globals.h"

namespace rivo {

std::u16string IniDrive;
std::u16string IniSubDir;
std::u16string IniName;
int16_t MiseID = 0;

std::u16string DbTori;
std::u16string DbJsho;
std::u16string DbKyak;
std::u16string DbUria;
std::u16string DbLocl;
std::u16string DbHonb;
std::u16string DbUser;
std::u16string DbPassword;

void ResetConfigGlobals() {
    IniDrive.clear();
    IniSubDir.clear();
    IniName.clear();
    MiseID = 0;
    for (auto* s : {&DbTori, &DbJsho, &DbKyak, &DbUria, &DbLocl, &DbHonb, &DbUser, &DbPassword}) {
        s->clear();
    }
}

}  // namespace rivo
