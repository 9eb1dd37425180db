// Get_IniData and Get_IniString against real code page 932 profiles.
#include <gtest/gtest.h>

#include "config/globals.h"
#include "config/profile_reader.h"
#include "support/platform/drive_c.h"
#include "support/platform/scoped_env.h"
#include "util/runtime_error.h"
#include "util/text.h"

namespace rivo {
namespace {

using test::ScopedEnv;

class ProfileReader : public ::testing::Test {
  protected:
    void SetUp() override {
        IniDrive = u"C:";
        IniSubDir = u"\\TAWIN\\";
        IniName = u"TRVA.ini";
        // "Wide": 201 single-byte letters and thirty double-byte characters.
        c_.WriteProfile("TAWIN/TRVA.ini",
                        "[CORVEL]\r\n"
                        "MsTori=POS01\r\n"
                        "MsKyak =   POS02   \r\n"
                        "MsUria=\r\n"
                        "MiseID=12\r\n"
                        "Long=" +
                            std::string(300, 'x') +
                            "\r\n"
                            "Wide=" +
                            std::string(201, 'y') + Repeat("日", 30) +
                            "\r\n"
                            "VDATE=C:\\TAWIN\\VERSION.ini\r\n"
                            "[バージョン]\r\n"
                            "VERSION=wrong file\r\n");
        c_.WriteProfile("TAWIN/VERSION.ini",
                        "[バージョン]\r\nVERSION=Version 2.16\r\nAPLI=2019年09月06日\r\n");
    }
    static std::string Repeat(const std::string& s, int n) {
        std::string out;
        for (int i = 0; i < n; ++i) out += s;
        return out;
    }
    ScopedEnv session_{"SESSIONNAME", "Console"};
    test::TempDriveC c_;
};

TEST_F(ProfileReader, ReadsKeysOfSectionCorvel) {
    struct Case {
        std::u16string key;
        std::u16string expected;
    } cases[] = {
        {u"MsTori", u"POS01"},
        {u"mstori", u"POS01"},
        {u"MsKyak", u"POS02"},
        {u"MsUria", u""},
        {u"MsHonb", u""},
        {u"MsTori.old", u"POS01"},
        {u"MsTori.", u"POS01"},
        {u"MiseID", u"12"},
        {u"Long", std::u16string(250, u'x')},
        {u"Wide", std::u16string(201, u'y') + std::u16string(24, u'日')},
        {u"VERSION", u""},  // other sections are not looked at
    };
    for (const auto& k : cases) EXPECT_EQ(Get_IniData(k.key), k.expected) << ToUtf8(k.key);
}

TEST_F(ProfileReader, ResolvesPathsAndVariantDesignators) {
    struct Case {
        std::u16string key;
        std::u16string expected;
    } cases[] = {
        {u"C:\\data\\x.ini", u"C:\\data\\x.ini"}, {u"\\", u"\\"},
        {u"TRVA.ini", u"C:\\TAWIN\\trva.ini"},    {u"trva", u"C:\\TAWIN\\trva.ini"},
        {u"TRVB", u"C:\\TAWIN\\trvb.ini"},        {u"TRVC.ini", u"C:\\TAWIN\\trvb.ini"},
        {u"xTrVcTrVa", u"C:\\TAWIN\\trvb.ini"},  // TRVC is tested first
    };
    for (const auto& k : cases) EXPECT_EQ(Get_IniData(k.key), k.expected) << ToUtf8(k.key);
}

TEST_F(ProfileReader, ReadsTheVersionFileNamedByVdate) {
    EXPECT_EQ(Get_IniString(u"VDATE", u"バージョン", u"VERSION", 250), u"Version 2.16");
    EXPECT_EQ(Get_IniString(u"VDATE", u"バージョン", u"APLI", 250), u"2019年09月06日");
    EXPECT_EQ(Get_IniString(u"VDATE", u"バージョン", u"APLI", 4), u"2019");
    EXPECT_EQ(Get_IniString(u"VDATE", u"バージョン", u"APLI", 5), u"2019");  // no half character
    EXPECT_EQ(Get_IniString(u"VDATE", u"バージョン", u"APLI", 0), u"");
    EXPECT_EQ(Get_IniString(u"VDATE", u"バージョン", u"Missing", 250), u"");
    EXPECT_EQ(Get_IniString(u"C:\\TAWIN\\VERSION.ini", u"バージョン", u"VERSION", 250),
              u"Version 2.16");
    EXPECT_EQ(Get_IniString(u"trva", u"CORVEL", u"MsTori", 250), u"POS01");
}

TEST_F(ProfileReader, VdateWithoutPathIsInTheWindowsDirectory) {
    c_.WriteProfile("TAWIN/TRVA.ini", "[CORVEL]\r\nMsTori=POS01\r\nVDATE=VERSION.ini\r\n");
    EXPECT_EQ(Get_IniString(u"VDATE", u"バージョン", u"VERSION", 250), u"");
    c_.WriteProfile("Windows/VERSION.ini", "[バージョン]\r\nVERSION=Version 3.00\r\n");
    EXPECT_EQ(Get_IniString(u"VDATE", u"バージョン", u"VERSION", 250), u"Version 3.00");
}

TEST_F(ProfileReader, NothingIsReadForBlankArgumentsOrAMissingVdate) {
    c_.WriteProfile("TAWIN/TRVA.ini", "[CORVEL]\r\nMsTori=POS01\r\n");
    EXPECT_EQ(Get_IniString(u"VDATE", u"バージョン", u"VERSION", 250), u"");
    EXPECT_EQ(Get_IniString(u"trvb", u" ", u"VERSION", 250), u"");
    EXPECT_EQ(Get_IniString(u"", u"CORVEL", u"MsTori", 250), u"");
    EXPECT_EQ(Get_IniString(u"trva", u"CORVEL", u"   ", 250), u"");
    EXPECT_EQ(Get_IniString(u"trva", u"CORVEL", u"MsTori", -1), u"");
    try {
        Get_IniString(u"trva", u"CORVEL", u"MsTori", 32767);
        ADD_FAILURE();
    } catch (const RuntimeError& e) {
        EXPECT_EQ(e.Number(), kErrOverflow);
    }
}

TEST_F(ProfileReader, RemoteLogonReadsTheHomeCopy) {
    ScopedEnv session("SESSIONNAME", "RDP-Tcp#0");
    ScopedEnv home("HOMEPATH", "\\Users\\taro");
    EXPECT_EQ(Get_IniData(u"MsTori"), u"POS01");
    c_.WriteProfile("Users/taro/TAWIN/TRVA.ini", "[CORVEL]\r\nMsTori=HOME01\r\n");
    EXPECT_EQ(Get_IniData(u"MsTori"), u"HOME01");
    EXPECT_EQ(Get_IniData(u"trva"), u"C:\\Users\\taro\\TAWIN\\trva.ini");
}

TEST_F(ProfileReader, MissingProfileReadsTheWindowsDirectory) {
    std::remove(c_.Path("TAWIN/TRVA.ini").c_str());
    EXPECT_EQ(Get_IniData(u"MsTori"), u"");
    c_.WriteProfile("Windows/TRVA.ini", "[CORVEL]\nMsTori=WIN01\n");
    EXPECT_EQ(Get_IniData(u"MsTori"), u"WIN01");
}

}  // namespace
}  // namespace rivo
