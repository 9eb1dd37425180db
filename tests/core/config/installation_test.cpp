// Get_Install: candidate order, acceptance through "MsTori", the store id,
// and what is left behind when nothing is accepted.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/globals.h"
#include "config/installation.h"
#include "support/platform/drive_c.h"
#include "support/platform/scoped_env.h"
#include "util/runtime_error.h"
#include "util/text.h"

namespace rivo {
namespace {

using test::ScopedEnv;

struct Expected {
    std::u16string drive;
    std::u16string subDir;
    std::u16string iniName;
    int16_t miseID;
};

struct Case {
    const char* name;
    std::vector<std::string> dirs;                              // probed folders present
    std::vector<std::pair<std::string, std::string>> profiles;  // path, contents
    Expected expected;
};

TEST(GetInstall, ProbesCandidatesInOrder) {
    const std::string good = "[CORVEL]\r\nMsTori=POS01\r\nMiseID=7\r\n";
    const Case cases[] = {
        {"TRVAH and TRVB both valid: row 1 wins",
         {"TRVAH", "TRVB"},
         {{"TAWIN/TRVA.ini", good}, {"TBWin/TRVB.ini", good}},
         {u"C:", u"\\TAWIN\\", u"TRVA.ini", 7}},
        {"TRVBH is tried before TRVA",
         {"TRVA", "TRVBH"},
         {{"TAWIN/TRVA.ini", good}, {"TBWin/TRVB.ini", "[CORVEL]\nMsTori=B\nMiseID=8\n"}},
         {u"C:", u"\\TBWin\\", u"TRVB.ini", 8}},
        {"blank MsTori under TRVAH: TRVB accepted",
         {"TRVAH", "TRVB"},
         {{"TAWIN/TRVA.ini", "[CORVEL]\nMsTori=   \nMiseID=7\n"}, {"TBWin/TRVB.ini", good}},
         {u"C:", u"\\TBWin\\", u"TRVB.ini", 7}},
        {"TRVC ignores its MiseID",
         {"TRVC"},
         {{"TBWIN/TRVC.ini", "[CORVEL]\nMsTori=C\nMiseID=12\n"}},
         {u"C:", u"\\TBWIN\\", u"TRVC.ini", 0}},
        {"TRVCH ignores its MiseID",
         {"TRVCH"},
         {{"TBWin/TRVC.ini", "[CORVEL]\nMsTori=C\nMiseID=12\n"}},
         {u"C:", u"\\TBWIN\\", u"TRVC.ini", 0}},
        {"non-numeric MiseID",
         {"TRVAH"},
         {{"TAWIN/TRVA.ini", "[CORVEL]\nMsTori=A\nMiseID=abc\n"}},
         {u"C:", u"\\TAWIN\\", u"TRVA.ini", 0}},
        {"no MiseID key",
         {"TRVAH"},
         {{"TAWIN/TRVA.ini", "[CORVEL]\nMsTori=A\n"}},
         {u"C:", u"\\TAWIN\\", u"TRVA.ini", 0}},
        {"only TRVA, without MsTori",
         {"TRVA"},
         {{"TAWIN/TRVA.ini", "[CORVEL]\nMsKyak=A\n"}},
         {u"", u"\\TAWIN\\", u"TRVA.ini", 99}},
        {"TRVA without profile, then TRVC without profile",
         {"TRVA", "TRVC"},
         {},
         {u"", u"\\TBWIN\\", u"TRVC.ini", 99}},
        {"nothing installed", {}, {}, {u"", u"", u"", 99}},
        {"a plain file named TRVB counts",
         {},
         {{"TRVB", "x"}, {"TBWin/TRVB.ini", good}},
         {u"C:", u"\\TBWin\\", u"TRVB.ini", 7}},
        {"probed folders match without regard to case",
         {"trvah"},
         {{"tawin/trva.INI", good}},
         {u"C:", u"\\TAWIN\\", u"TRVA.ini", 7}},
        {"a hidden folder does not count",
         {".TRVAH"},
         {{"TAWIN/TRVA.ini", good}},
         {u"", u"", u"", 99}},
    };
    ScopedEnv session("SESSIONNAME", "Console");
    for (const auto& k : cases) {
        test::TempDriveC c;
        MiseID = 99;
        for (const auto& d : k.dirs) c.MakeDir(d);
        for (const auto& [path, text] : k.profiles) c.WriteProfile(path, text);
        Get_Install();
        EXPECT_EQ(IniDrive, k.expected.drive) << k.name;
        EXPECT_EQ(IniSubDir, k.expected.subDir) << k.name;
        EXPECT_EQ(IniName, k.expected.iniName) << k.name;
        EXPECT_EQ(MiseID, k.expected.miseID) << k.name;
    }
}

TEST(GetInstall, StoreIdOutside16BitsOverflows) {
    ScopedEnv session("SESSIONNAME", "Console");
    test::TempDriveC c;
    c.MakeDir("TRVAH");
    c.WriteProfile("TAWIN/TRVA.ini", "[CORVEL]\nMsTori=A\nMiseID=40000\n");
    try {
        Get_Install();
        ADD_FAILURE();
    } catch (const RuntimeError& e) {
        EXPECT_EQ(e.Number(), kErrOverflow);
    }
}

TEST(GetInstall, RemoteLogonFindsTheHomeCopy) {
    ScopedEnv session("SESSIONNAME", "RDP-Tcp#0");
    ScopedEnv home("HOMEPATH", "\\Users\\hanako");
    test::TempDriveC c;
    c.MakeDir("TRVA");
    c.WriteProfile("Users/hanako/TAWIN/TRVA.ini", "[CORVEL]\nMsTori=A\nMiseID=3\n");
    Get_Install();
    EXPECT_EQ(IniDrive, u"C:");
    EXPECT_EQ(MiseID, 3);
}

}  // namespace
}  // namespace rivo
