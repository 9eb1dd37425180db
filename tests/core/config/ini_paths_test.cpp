// The profile directory: console, remote logon with and without a home copy,
// and the Windows directory when the profile is nowhere.
#include <gtest/gtest.h>

#include "config/globals.h"
#include "config/ini_paths.h"
#include "config/profile_reader.h"
#include "platform/system_directory.h"
#include "support/platform/drive_c.h"
#include "support/platform/scoped_env.h"
#include "util/cp932.h"
#include "util/text.h"

namespace rivo {
namespace {

using test::ScopedEnv;

// The Windows directory as the system directory gives it: "C:\Windows" off
// Windows, the real one (Wine spells it "C:\windows") on Windows.
std::u16string SystemsWindowsDirectory() {
    char buffer[261];
    uint32_t n = platform::GetSystemDirectoryA(buffer, sizeof buffer);
    std::u16string system = FromCp932(std::string_view(buffer, n));
    return system.substr(0, system.rfind(u'\\'));
}

class IniPaths : public ::testing::Test {
  protected:
    void SetUp() override {
        IniDrive = u"C:";
        IniSubDir = u"\\TAWIN\\";
        IniName = u"TRVA.ini";
    }
    test::TempDriveC c_;
};

TEST_F(IniPaths, ChoosesTheLogonAwareDirectory) {
    struct Case {
        const char* session;
        const char* home;
        bool mainProfile;
        bool homeProfile;
        std::u16string dir;
        Boolean exists;
    } cases[] = {
        {"Console", "\\Users\\taro", true, true, u"C:\\TAWIN\\", kTrue},
        {"Console", "\\Users\\taro", false, true, u"C:\\TAWIN\\", kFalse},
        {"console", "\\Users\\taro", true, true, u"C:\\Users\\taro\\TAWIN\\", kTrue},
        {"RDP-Tcp#0", "\\Users\\taro", false, true, u"C:\\Users\\taro\\TAWIN\\", kTrue},
        {"RDP-Tcp#0", "\\Users\\taro", true, false, u"C:\\TAWIN\\", kTrue},
        {"RDP-Tcp#0", "\\Users\\taro", false, false, u"C:\\TAWIN\\", kFalse},
        {nullptr, "\\Users\\taro", false, true, u"C:\\Users\\taro\\TAWIN\\", kTrue},
        {"RDP-Tcp#0", nullptr, true, false, u"C:\\TAWIN\\", kTrue},
        {"RDP-Tcp#0", "", false, false, u"C:\\TAWIN\\", kFalse},
    };
    for (const auto& k : cases) {
        test::TempDriveC c;
        SetUp();
        if (k.mainProfile) c.WriteProfile("TAWIN/TRVA.ini", "[CORVEL]\n");
        if (k.homeProfile) c.WriteProfile("Users/taro/TAWIN/TRVA.ini", "[CORVEL]\n");
        ScopedEnv session("SESSIONNAME", k.session);
        ScopedEnv home("HOMEPATH", k.home);
        std::string label = std::string(k.session ? k.session : "(unset)") +
                            " main=" + std::to_string(k.mainProfile) +
                            " home=" + std::to_string(k.homeProfile);
        EXPECT_EQ(Get_IniDir(), k.dir) << label;
        EXPECT_EQ(Check_IniFile(), k.exists) << label;
    }
}

TEST_F(IniPaths, AFolderNamedLikeTheProfileIsNoProfile) {
    ScopedEnv session("SESSIONNAME", "RDP-Tcp#0");
    ScopedEnv home("HOMEPATH", "\\Users\\taro");
    c_.MakeDir("Users/taro/TAWIN/TRVA.ini");
    EXPECT_EQ(Get_IniDir(), u"C:\\TAWIN\\");
    EXPECT_EQ(Check_IniFile(), kFalse);
}

TEST_F(IniPaths, WindowsDirectoryIsTheParentOfTheSystemDirectory) {
    EXPECT_EQ(Get_WinDir(), SystemsWindowsDirectory());
#if !defined(_WIN32)
    EXPECT_EQ(Get_WinDir(), u"C:\\Windows");
#endif
}

TEST_F(IniPaths, ProfileDirectoryFallsBackToTheWindowsDirectory) {
    ScopedEnv session("SESSIONNAME", "Console");
    EXPECT_EQ(Get_IniData(u"trva"), SystemsWindowsDirectory() + u"\\trva.ini");
    c_.WriteProfile("TAWIN/TRVA.ini", "[CORVEL]\n");
    EXPECT_EQ(Get_IniData(u"trva"), u"C:\\TAWIN\\trva.ini");
    // Chosen afresh on every read: removing the profile changes the answer.
    std::remove(c_.Path("TAWIN/TRVA.ini").c_str());
    EXPECT_EQ(Get_IniData(u"trva"), SystemsWindowsDirectory() + u"\\trva.ini");
}

}  // namespace
}  // namespace rivo
