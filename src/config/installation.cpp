// Installation discovery: the six installation directories are probed in a
// fixed order (the three "H" directories first) and the first one whose
// profile names a customer-master server is taken. The profile is located
// through IniDrive, IniSubDir and IniName, so those are set before it is
// read, and they keep the values of the last probed directory that existed
// even when no candidate is accepted.
#include "config/installation.h"

#include <string>

#include "config/globals.h"
#include "config/profile_reader.h"
#include "platform/file_system.h"
#include "util/value_conversion.h"

namespace rivo {

namespace {

struct Candidate {
    const char16_t* directory;
    const char16_t* subDir;
    const char16_t* iniName;
    bool readsMiseID;  // variant TRVC never takes the store id from its profile
};

constexpr Candidate kCandidates[] = {
    {u"C:\\TRVAH", u"\\TAWIN\\", u"TRVA.ini", true},
    {u"C:\\TRVBH", u"\\TBWin\\", u"TRVB.ini", true},
    {u"C:\\TRVCH", u"\\TBWIN\\", u"TRVC.ini", false},
    {u"C:\\TRVA", u"\\TAWIN\\", u"TRVA.ini", true},
    {u"C:\\TRVB", u"\\TBWin\\", u"TRVB.ini", true},
    {u"C:\\TRVC", u"\\TBWIN\\", u"TRVC.ini", false},
};

}  // namespace

void Get_Install() {
    for (const auto& c : kCandidates) {
        if (!platform::DirectoryExists(c.directory)) continue;
        IniDrive = u"C:";
        IniSubDir = c.subDir;
        IniName = c.iniName;
        if (Get_IniData(u"MsTori").empty()) continue;
        MiseID = c.readsMiseID ? Null_Int(Value::String(Get_IniData(u"MiseID"))) : 0;
        return;
    }
    IniDrive.clear();
}

}  // namespace rivo
