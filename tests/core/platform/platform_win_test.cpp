// The Windows platform: kernel32's own profile function and system
// directory, listings through FindFirstFileW, directories, code page 932
// through the system's tables, and the named mutex that a second process
// sees. These run on the real drive C of the test prefix.
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <string>

#include "platform/file_system.h"
#include "platform/profile.h"
#include "platform/single_instance.h"
#include "platform/system_directory.h"
#include "platform/wide.h"
#include "support/platform/drive_c.h"
#include "support/platform/env.h"
#include "support/platform/listing_cases.h"
#include "support/util/error_number.h"
#include "util/cp932.h"
#include "util/runtime_error.h"
#include "util/text.h"

namespace rivo::platform {
namespace {

namespace fs = std::filesystem;

using test::ErrorNumberOf;

// The profile function with code page 932 texts given as UTF-8.
std::string Profile(const char* section, const char* key, const char* file, uint32_t size = 256) {
    std::string sectionBytes = section ? ToCp932(FromUtf8(section)) : "";
    std::string keyBytes = key ? ToCp932(FromUtf8(key)) : "";
    std::string buffer(size, '\x7f');
    const std::string defaultBytes = ToCp932(u"既定  ");
    uint32_t n = GetPrivateProfileStringA(section ? sectionBytes.c_str() : nullptr,
                                          key ? keyBytes.c_str() : nullptr, defaultBytes.c_str(),
                                          buffer.data(), size, ToCp932(FromUtf8(file)).c_str());
    return ToUtf8(FromCp932(std::string_view(buffer.data(), n)));
}

TEST(WindowsProfile, ReadsCodePage932FilesThroughKernel32) {
    test::TempDriveC c;
    c.WriteProfile("TAWIN/TRVA.ini",
                   "[CORVEL]\r\nMsTori = POS01 \r\nMiseID=12\r\nVDATE=C:\\TRVAH\\VERSION.ini\r\n"
                   "Quoted=\"ＭＳ ゴシック\"\r\nEmpty=\r\n[バージョン]\r\nAPLI=2019年09月06日\r\n");
    struct Case {
        const char* section;
        const char* key;
        std::string value;
    } cases[] = {
        {"CORVEL", "MsTori", "POS01"},
        {"corvel", "MSTORI", "POS01"},  // names match without regard to case
        {"CORVEL", "MiseID", "12"},
        {"CORVEL", "VDATE", "C:\\TRVAH\\VERSION.ini"},
        {"CORVEL", "Quoted", "ＭＳ ゴシック"},
        {"CORVEL", "Empty", ""},
        {"バージョン", "APLI", "2019年09月06日"},
        {"CORVEL", "Missing", "既定"},  // the default, trailing blanks dropped
        {"Nowhere", "MsTori", "既定"},
    };
    for (const auto& k : cases) {
        EXPECT_EQ(Profile(k.section, k.key, "C:\\TAWIN\\TRVA.ini"), k.value) << k.key;
    }
    EXPECT_EQ(Profile("CORVEL", "MsTori", "C:\\TAWIN\\NONE.ini"), "既定");
    // Cut to the buffer, never inside a double-byte character.
    EXPECT_EQ(Profile("バージョン", "APLI", "C:\\TAWIN\\TRVA.ini", 7), "2019年");
    // The lists: section names, each ended by a NUL.
    EXPECT_EQ(Profile(nullptr, nullptr, "C:\\TAWIN\\TRVA.ini"),
              std::string("CORVEL\0バージョン\0", 23));
}

TEST(WindowsProfile, FileWithoutPathIsInTheWindowsDirectory) {
    test::TempDriveC c;
    const std::string windows = ToUtf8(WindowsDirectory());
    const fs::path file = fs::path(platform::Wide(FromUtf8(windows))) / L"RIVOTEST.ini";
    {
        std::string bytes = ToCp932(FromUtf8("[CORVEL]\r\nMsTori=本店\r\n"));
        FILE* out = _wfopen(file.c_str(), L"wb");
        ASSERT_NE(out, nullptr);
        fwrite(bytes.data(), 1, bytes.size(), out);
        fclose(out);
    }
    EXPECT_EQ(Profile("CORVEL", "MsTori", "RIVOTEST.ini"), "本店");
    fs::remove(file);
}

TEST(WindowsSystemDirectory, IsKernel32sAnswer) {
    char expected[MAX_PATH + 1];
    UINT n = ::GetSystemDirectoryA(expected, sizeof expected);
    char buffer[MAX_PATH + 1];
    EXPECT_EQ(GetSystemDirectoryA(buffer, sizeof buffer), n);
    EXPECT_STREQ(buffer, expected);
    char small[4] = "abc";
    EXPECT_EQ(GetSystemDirectoryA(small, sizeof small), n + 1);  // the size needed
    const std::u16string system = FromCp932(expected);
    EXPECT_EQ(WindowsDirectory() + u"\\" + system.substr(system.rfind(u'\\') + 1), system);
}

TEST(WindowsListing, FollowsTheRuntimesAttributeSemantics) {
    test::TempDriveC c;
    test::MakeListingFolders(c);
    c.MakeDir("TRVCH");
    c.WriteBytes("TAWIN/secret.ini", "");
    SetFileAttributesW(L"C:\\TRVCH", FILE_ATTRIBUTE_HIDDEN);
    SetFileAttributesW(L"C:\\TAWIN\\secret.ini", FILE_ATTRIBUTE_HIDDEN);
    test::ExpectListings(test::ListingCases(u"C:\\TRVCH", u"C:\\TAWIN\\secret.ini"));
    SetFileAttributesW(L"C:\\TRVCH", FILE_ATTRIBUTE_NORMAL);
    SetFileAttributesW(L"C:\\TAWIN\\secret.ini", FILE_ATTRIBUTE_NORMAL);
}

TEST(WindowsDirectories, MkDirAndChDirUseTheRealDrive) {
    test::TempDriveC c;
    c.MakeDir("A");
    MkDir(u"C:\\a\\B");
    EXPECT_TRUE(fs::is_directory(L"C:\\A\\B"));
    EXPECT_EQ(ErrorNumberOf([] { MkDir(u"C:\\X\\Y"); }), kErrPathNotFound);  // parent missing
    EXPECT_EQ(ErrorNumberOf([] { MkDir(u"C:\\A"); }), kErrPathFileAccess);   // already there
    EXPECT_EQ(ErrorNumberOf([] { MkDir(u""); }), kErrPathNotFound);
    ChDir(u"C:\\A");
    EXPECT_EQ(CurDirC(), u"C:\\A");
    MkDir(u"C:N");  // relative to drive C's current directory
    EXPECT_TRUE(fs::is_directory(L"C:\\A\\N"));
    ChDir(u"C:B");
    EXPECT_EQ(CurDirC(), u"C:\\A\\B");
    EXPECT_EQ(ErrorNumberOf([] { ChDir(u"C:\\Missing"); }), kErrPathNotFound);
    EXPECT_EQ(CurDirC(), u"C:\\A\\B");
    ResetCurrentDirectories();
    EXPECT_EQ(CurDirC(), u"C:\\");
}

TEST(WindowsCodePage932, AgreesWithTheSystemTables) {
    // What the system converts directly must be what rivo converts.
    const std::u16string text = u"軽減税率使用区分変更 ＭＳ ゴシック ｱｲｳ ①～";
    const std::wstring wide = Wide(text);
    char bytes[256];
    int n = WideCharToMultiByte(932, 0, wide.c_str(), static_cast<int>(wide.size()), bytes,
                                sizeof bytes, nullptr, nullptr);
    ASSERT_GT(n, 0);
    EXPECT_EQ(ToCp932(text), std::string(bytes, n));
    EXPECT_EQ(FromCp932(std::string(bytes, n)), text);
    EXPECT_EQ(Cp932ByteLength(text), static_cast<size_t>(n));
}

// The child half of the mutex test: answers through its exit status whether
// another instance holds the name (3) or not (0).
TEST(WindowsSingleInstanceChild, ReportsWhatItSees) {
    if (!test::GetEnv("RIVO_TEST_INSTANCE_CHILD")) GTEST_SKIP() << "run by the parent test only";
    std::exit(PrevInstance() ? 3 : 0);
}

int RunChild() {
    wchar_t self[MAX_PATH];
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring command = L"\"" + std::wstring(self) +
                           L"\" --gtest_filter=WindowsSingleInstanceChild.ReportsWhatItSees";
    test::SetEnv("RIVO_TEST_INSTANCE_CHILD", "1");
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    BOOL started = CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                                  nullptr, &startup, &process);
    test::SetEnv("RIVO_TEST_INSTANCE_CHILD", nullptr);
    if (!started) return -1;
    WaitForSingleObject(process.hProcess, 60000);
    DWORD status = 0;
    GetExitCodeProcess(process.hProcess, &status);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return static_cast<int>(status);
}

TEST(WindowsSingleInstance, ASecondProcessSeesTheMutexUntilItIsGone) {
    ReleaseSingleInstance();
    EXPECT_EQ(SingleInstanceLockPath(), "Local\\rivo.single-instance");
    ASSERT_TRUE(AcquireSingleInstance());
    EXPECT_FALSE(PrevInstance());  // asking again answers the same
    EXPECT_EQ(RunChild(), 3);
    ReleaseSingleInstance();
    EXPECT_EQ(RunChild(), 0);
}

}  // namespace
}  // namespace rivo::platform
