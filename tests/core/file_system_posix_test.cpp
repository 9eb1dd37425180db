// Drive C mapping, listings, MkDir and ChDir of the file-system stand-in.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "platform/file_system.h"
#include "support/drive_c.h"
#include "support/scoped_env.h"
#include "util/runtime_error.h"
#include "util/text.h"

namespace rivo::platform {
namespace {

namespace fs = std::filesystem;

using test::ScopedEnv;

int ErrorNumberOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const RuntimeError& e) {
        return e.Number();
    }
    return 0;
}

TEST(DriveCRoot, FollowsRivoDriveCThenWinePrefixThenHome) {
    {
        ScopedEnv drive("RIVO_DRIVE_C", "/srv/c");
        EXPECT_EQ(DriveCRoot(), "/srv/c");
    }
    ScopedEnv drive("RIVO_DRIVE_C", nullptr);
    ScopedEnv home("HOME", "/home/taro");
    {
        ScopedEnv wine("WINEPREFIX", "/opt/wine");
        EXPECT_EQ(DriveCRoot(), "/opt/wine/drive_c");
    }
    ScopedEnv wine("WINEPREFIX", nullptr);
    EXPECT_EQ(DriveCRoot(), "/home/taro/.wine/drive_c");
}

TEST(MapWindowsPath, MatchesComponentsWithoutRegardToCase) {
    test::TempDriveC c;
    c.WriteProfile("TAWIN/TRVA.ini", "[CORVEL]\n");
    c.MakeDir("TBWin");
    const std::string& r = c.Root();
    struct Case {
        std::u16string path;
        std::optional<std::string> posix;
    } cases[] = {
        {u"C:\\TAWIN\\TRVA.ini", r + "/TAWIN/TRVA.ini"},
        {u"c:\\tawin\\trva.INI", r + "/TAWIN/TRVA.ini"},
        {u"C:/tawin/trva.ini", r + "/TAWIN/TRVA.ini"},
        {u"C:\\TBWIN\\TRVB.ini", r + "/TBWin/TRVB.ini"},  // missing file keeps its spelling
        {u"C:\\Missing\\Deeper", r + "/Missing/Deeper"},
        {u"C:\\TAWIN\\..\\tbwin", r + "/TBWin"},
        {u"C:\\..\\..\\TAWIN", r + "/TAWIN"},  // never above the drive root
        {u"C:\\", r},
        {u"\\TAWIN", r + "/TAWIN"},
        {u"D:\\TAWIN", std::nullopt},
        {u"\\\\server\\share\\TAWIN", std::nullopt},
        {u"//server/share", std::nullopt},
    };
    for (const auto& k : cases) EXPECT_EQ(MapWindowsPath(k.path), k.posix) << ToUtf8(k.path);
}

TEST(Listing, DirectoryAndFileTestsFollowListingSemantics) {
    test::TempDriveC c;
    c.MakeDir("TRVAH/TMP");
    c.WriteBytes("TRVB", "not a folder");
    c.WriteBytes("TAWIN/TRVA.ini", "");
    c.MakeDir("TAWIN/TRVB.ini");
    c.MakeDir(".hidden");
    c.WriteBytes("TAWIN/.secret", "");
    struct Case {
        std::u16string path;
        std::u16string dir16;
        std::u16string dir0;
    } cases[] = {
        {u"C:\\TRVAH", u"TRVAH", u""},
        {u"C:\\trvah\\tmp", u"TMP", u""},
        {u"C:\\TRVB", u"TRVB", u"TRVB"},  // a plain file counts as a folder too
        {u"C:\\TAWIN\\TRVA.ini", u"TRVA.ini", u"TRVA.ini"},
        {u"C:\\TAWIN\\trva.ini", u"TRVA.ini", u"TRVA.ini"},
        {u"C:\\TAWIN\\TRVB.ini", u"TRVB.ini", u""},  // a folder is no file
        {u"C:\\TRVC", u"", u""},
        {u"C:\\.hidden", u"", u""},
        {u"C:\\TAWIN\\.secret", u"", u""},
        {u"C:\\TRVAH\\", u".", u""},  // a trailing backslash lists the folder
        {u"C:\\TRVC\\", u"", u""},
        {u"C:\\TAWIN\\*.ini", u"TRVA.ini", u"TRVA.ini"},
        {u"C:\\TAWIN\\TRVB.*", u"TRVB.ini", u""},
        {u"D:\\TRVAH", u"", u""},
        {u"\\\\server\\share\\TRVAH", u"", u""},
        {u"", u"", u""},
    };
    for (const auto& k : cases) {
        EXPECT_EQ(Dir(k.path, kAttrDirectory), k.dir16) << ToUtf8(k.path);
        EXPECT_EQ(Dir(k.path, kAttrNormal), k.dir0) << ToUtf8(k.path);
        EXPECT_EQ(DirectoryExists(k.path), !k.dir16.empty()) << ToUtf8(k.path);
        EXPECT_EQ(FileExists(k.path), !k.dir0.empty()) << ToUtf8(k.path);
    }
}

TEST(MkDir, CreatesOneLevelOrRaises) {
    test::TempDriveC c;
    c.MakeDir("A");
    MkDir(u"C:\\a\\B");
    EXPECT_TRUE(fs::is_directory(c.Path("A/B")));
    struct Case {
        std::u16string path;
        int error;
    } cases[] = {
        {u"C:\\X\\Y", kErrPathNotFound},  // parent missing
        {u"D:\\A", kErrPathNotFound},    {u"\\\\server\\share\\A", kErrPathNotFound},
        {u"C:\\A", kErrPathFileAccess},  // already there
        {u"C:\\", kErrPathFileAccess},
    };
    for (const auto& k : cases) EXPECT_EQ(ErrorNumberOf([&] { MkDir(k.path); }), k.error);
    try {
        MkDir(u"C:\\A");
    } catch (const RuntimeError& e) {
        EXPECT_EQ(e.Description(), u"パス名が無効です。");
    }
}

TEST(ChDir, KeepsDriveCsOwnCurrentDirectory) {
    test::TempDriveC c;
    c.MakeDir("A/B");
    std::string processDir = fs::current_path().string();
    EXPECT_EQ(CurDirC(), u"C:\\");
    ChDir(u"C:\\A");
    EXPECT_EQ(CurDirC(), u"C:\\A");
    // A drive-relative path continues from drive C's current directory.
    MkDir(u"C:N");
    EXPECT_TRUE(fs::is_directory(c.Path("A/N")));
    ChDir(u"C:B");
    EXPECT_EQ(CurDirC(), u"C:\\A\\B");
    EXPECT_EQ(fs::current_path().string(), processDir);
    EXPECT_EQ(ErrorNumberOf([] { ChDir(u"C:\\Missing"); }), kErrPathNotFound);
    EXPECT_EQ(ErrorNumberOf([] { ChDir(u"D:\\"); }), kErrPathNotFound);
    EXPECT_EQ(CurDirC(), u"C:\\A\\B");
    ResetCurrentDirectories();
    EXPECT_EQ(CurDirC(), u"C:\\");
}

TEST(ChDir, PathsWithoutDriveAreRelativeToTheirOwnCurrentDirectory) {
    test::TempDriveC c;
    std::string processDir = fs::current_path().string();
    // Reach the temporary folder by a relative path from the working directory.
    ChDir(FromUtf8(fs::relative(c.Root()).string()));
    MkDir(u"Rel");
    EXPECT_TRUE(fs::is_directory(c.Path("Rel")));
    ChDir(u"rel");
    MkDir(u"Inner");
    EXPECT_TRUE(fs::is_directory(c.Path("Rel/Inner")));
    EXPECT_EQ(CurDirC(), u"C:\\");
    EXPECT_EQ(fs::current_path().string(), processDir);
}

}  // namespace
}  // namespace rivo::platform
