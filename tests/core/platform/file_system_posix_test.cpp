// Drive C mapping, listings, MkDir and ChDir of the file-system stand-in.
#include <gtest/gtest.h>

#include <errno.h>
#include <fcntl.h>
#include <linux/openat2.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

#include "platform/drive_c_open_posix.h"
#include "platform/file_system.h"
#include "platform/profile.h"
#include "support/platform/drive_c.h"
#include "support/platform/listing_cases.h"
#include "support/platform/name_swapper_posix.h"
#include "support/platform/scoped_env.h"
#include "support/util/error_number.h"
#include "util/runtime_error.h"
#include "util/text.h"

namespace rivo::platform {
namespace {

namespace fs = std::filesystem;

using test::ScopedEnv;

using test::ErrorNumberOf;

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
        // Trailing dots and blanks of a component are dropped, as Windows does.
        {u"C:\\TAWIN\\TRVA.ini.", r + "/TAWIN/TRVA.ini"},
        {u"C:\\TAWIN. \\TRVA.ini . .", r + "/TAWIN/TRVA.ini"},
        {u"C:\\TAWIN\\...", r + "/TAWIN/..."},
        {u"\\TAWIN", r + "/TAWIN"},
        {u"D:\\TAWIN", std::nullopt},
        {u"\\\\server\\share\\TAWIN", std::nullopt},
        {u"//server/share", std::nullopt},
    };
    for (const auto& k : cases) EXPECT_EQ(MapWindowsPath(k.path), k.posix) << ToUtf8(k.path);
    char buffer[16] = {};
    EXPECT_EQ(GetPrivateProfileStringA(nullptr, nullptr, "", buffer, sizeof buffer,
                                       "C:\\TAWIN\\TRVA.ini."),
              7u);  // its section list
    EXPECT_EQ(Dir(u"C:\\TAWIN\\TRVA.ini.", kAttrNormal), u"TRVA.ini");
}

// Of entries whose names differ only in letter case, the one first in byte
// order stands for any other spelling; the exact spelling finds its own.
TEST(MapWindowsPath, FirstSpellingInByteOrderWinsAmongCaseTwins) {
    test::TempDriveC c;
    for (const char* name : {"CASE/trva.ini", "CASE/Trva.ini", "CASE/TRVA.INI", "CASE/TrVa.Ini"}) {
        c.WriteProfile(name, "[CORVEL]\n");
    }
    const std::string dir = c.Root() + "/CASE/";
    EXPECT_EQ(MapWindowsPath(u"C:\\CASE\\tRvA.iNi"), dir + "TRVA.INI");
    EXPECT_EQ(MapWindowsPath(u"C:\\CASE\\Trva.ini"), dir + "Trva.ini");
    EXPECT_EQ(Dir(u"C:\\CASE\\trvA.ini", kAttrNormal), u"TRVA.INI");
}

TEST(Listing, DirectoryAndFileTestsFollowListingSemantics) {
    test::TempDriveC c;
    test::MakeListingFolders(c);
    c.MakeDir(".hidden");
    c.WriteBytes("TAWIN/.secret", "");
    std::vector<test::ListingCase> cases =
        test::ListingCases(u"C:\\.hidden", u"C:\\TAWIN\\.secret");
    cases.insert(cases.end(), {
                                  {u"C:\\TAWIN\\TRVA.ini", u"TRVA.ini", u"TRVA.ini"},
                                  {u"C:\\TRVC\\", u"", u""},
                                  {u"C:\\TAWIN\\TRVB.*", u"TRVB.ini", u""},
                                  {u"D:\\TRVAH", u"", u""},
                                  {u"\\\\server\\share\\TRVAH", u"", u""},
                              });
    test::ExpectListings(cases);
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

// Changes the process's working directory for a scope.
class ScopedWorkingDirectory {
  public:
    explicit ScopedWorkingDirectory(const std::string& dir) : previous_(fs::current_path()) {
        fs::current_path(dir);
    }
    ~ScopedWorkingDirectory() { fs::current_path(previous_); }
    ScopedWorkingDirectory(const ScopedWorkingDirectory&) = delete;
    ScopedWorkingDirectory& operator=(const ScopedWorkingDirectory&) = delete;

  private:
    fs::path previous_;
};

TEST(ChDir, PathsWithoutDriveAreRelativeToDriveCsCurrentDirectory) {
    test::TempDriveC c;
    c.MakeDir("Rel");
    std::string processDir = fs::current_path().string();
    MkDir(u"Top");
    EXPECT_TRUE(fs::is_directory(c.Path("Top")));
    ChDir(u"rel");
    EXPECT_EQ(CurDirC(), u"C:\\rel");
    MkDir(u"Inner");
    EXPECT_TRUE(fs::is_directory(c.Path("Rel/Inner")));
    ChDir(u"..\\..\\..\\Top");
    EXPECT_EQ(CurDirC(), u"C:\\Top");
    EXPECT_EQ(fs::current_path().string(), processDir);
}

// A value read from a profile or a database never leads outside the drive
// C folder: not by a path without a drive (the host's working directory
// plays no part), not by "..", not through a symbolic link.
TEST(Confinement, NothingOutsideDriveCIsOpenedListedOrTested) {
    test::TempDriveC host;
    host.WriteProfile("outside.ini", "[Ver]\r\nVERSION=Version 9.99\r\n");
    host.WriteBytes("etc/passwd", "root:x:0:0\n");
    host.MakeDir("w/x/y");
    host.MakeDir("drive_c/TAWIN");
    host.WriteProfile("drive_c/TAWIN/inside.ini", "[Ver]\r\nVERSION=Version 2.16\r\n");
    const std::string root = host.Path("drive_c");
    ScopedEnv drive("RIVO_DRIVE_C", root.c_str());
    fs::create_directory_symlink("..", host.Path("drive_c/up"));
    fs::create_symlink(host.Path("outside.ini"), host.Path("drive_c/TAWIN/link.ini"));
    fs::create_directory_symlink("TAWIN", host.Path("drive_c/alias"));
    // A sibling whose name begins with the drive C folder's is outside too.
    host.WriteProfile("drive_c2/TAWIN/sibling.ini", "[Ver]\r\nVERSION=Version 9.98\r\n");
    fs::create_directory_symlink(host.Path("drive_c2/TAWIN"), host.Path("drive_c/twin"));
    fs::create_symlink("../../drive_c2/TAWIN/sibling.ini", host.Path("drive_c/TAWIN/sibling.ini"));
    // The host working directory three levels below the folder of outside.ini.
    ScopedWorkingDirectory cwd(host.Path("w/x/y"));

    const char16_t* outside[] = {
        u"..\\..\\..\\outside.ini",
        u"..\\..\\..\\..\\..\\etc\\passwd",
        u"C:..\\outside.ini",
        u"\\..\\outside.ini",
        u"C:\\..\\outside.ini",
        u"C:\\up\\outside.ini",
        u"C:\\up\\etc\\passwd",
        u"C:\\TAWIN\\link.ini",
        u"up\\w",
        u"C:\\twin\\sibling.ini",
        u"C:\\TAWIN\\sibling.ini",
    };
    for (const char16_t* path : outside) {
        SCOPED_TRACE(ToUtf8(path));
        EXPECT_EQ(Dir(path, kAttrDirectory), u"");
        EXPECT_EQ(Dir(path, kAttrNormal), u"");
        auto posix = MapWindowsPath(path);
        if (posix) {
            EXPECT_EQ(posix->rfind(root + "/", 0), 0u) << *posix;
            EXPECT_FALSE(fs::exists(*posix)) << *posix;
        }
        char buffer[32] = {};
        EXPECT_EQ(GetPrivateProfileStringA("Ver", "VERSION", "", buffer, sizeof buffer,
                                           ToUtf8(path).c_str()),
                  0u);
    }
    // Listings stay on the drive too: its root holds no "etc", "w" or "outside.ini".
    EXPECT_EQ(Dir(u"..\\..\\..\\*.ini", kAttrNormal), u"");
    EXPECT_EQ(Dir(u"..\\..\\..\\", kAttrDirectory), u"TAWIN");
    EXPECT_EQ(Dir(u"C:\\up\\", kAttrDirectory), u"");
    // A listing tells plain files and folders by what it reads; a link is
    // followed beneath drive C, and one that leads outside is no entry.
    EXPECT_EQ(Dir(u"C:\\TAWIN\\l*.ini", kAttrNormal), u"");
    EXPECT_EQ(Dir(u"C:\\tw*", kAttrDirectory), u"");
    EXPECT_EQ(Dir(u"C:\\a*", kAttrDirectory), u"alias");
    auto names = [](const std::vector<FolderEntry>& entries) {
        std::string text;
        for (const FolderEntry& e : entries) text += ToUtf8(e.name) + (e.directory ? "/ " : " ");
        return text;
    };
    EXPECT_EQ(names(ListFolder(u"C:\\")), "TAWIN/ alias/ ");
    EXPECT_EQ(names(ListFolder(u"C:\\alias")), "inside.ini ");
    EXPECT_EQ(ErrorNumberOf([] { ChDir(u"C:\\up"); }), kErrPathNotFound);
    EXPECT_EQ(ErrorNumberOf([] { MkDir(u"C:\\up\\made"); }), kErrPathNotFound);
    EXPECT_FALSE(fs::exists(host.Path("made")));

    // What lies inside is found, through a link that stays inside as well.
    char buffer[32] = {};
    EXPECT_EQ(GetPrivateProfileStringA("Ver", "VERSION", "", buffer, sizeof buffer,
                                       "..\\TAWIN\\inside.ini"),
              12u);
    EXPECT_EQ(Dir(u"C:\\alias\\inside.ini", kAttrNormal), u"inside.ini");
    EXPECT_EQ(Dir(u"TAWIN", kAttrDirectory), u"TAWIN");
}

// An I/O error while C:\MSSQL is listed, past its first entries (strace
// makes the system's second getdents64 fail with EIO): run-time error 57,
// never a listing that silently ends early. The test runs itself as a
// child under strace.
TEST(ListFolder, AnIoErrorWhileListingRaises57) {
    if (getenv("RIVO_INJECTED_EIO") != nullptr) {
        EXPECT_EQ(ErrorNumberOf([] { ListFolder(u"C:\\MSSQL"); }), kErrDeviceIo);
        return;
    }
    if (std::system("strace -o /dev/null true >/dev/null 2>&1") != 0) {
        GTEST_SKIP() << "strace cannot run here";
    }
    test::TempDriveC c;
    for (const char* server : {"POS01", "POS02", "POS03"})
        c.MakeDir(std::string("MSSQL/") + server);
    const std::vector<FolderEntry> listed = ListFolder(u"C:\\mssql");
    ASSERT_EQ(listed.size(), 3u);
    EXPECT_EQ(listed[0].name, u"POS01");
    EXPECT_TRUE(listed[0].directory);
    // LeakSanitizer cannot run under ptrace: in a sanitizer build it would
    // end the traced child with a failure of its own.
    const std::string command =
        "ASAN_OPTIONS=detect_leaks=0 RIVO_INJECTED_EIO=1 RIVO_DRIVE_C='" + c.Root() +
        "' strace -f -o /dev/null -e trace=getdents64 -e inject=getdents64:error=EIO:when=2 "
        "/proc/" +
        std::to_string(getpid()) +
        "/exe --gtest_filter=ListFolder.AnIoErrorWhileListingRaises57 >/dev/null 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0);
    // The child fails as it should when the error is not injected.
    const std::string unbroken = "RIVO_INJECTED_EIO=1 RIVO_DRIVE_C='" + c.Root() + "' /proc/" +
                                 std::to_string(getpid()) +
                                 "/exe --gtest_filter=ListFolder.AnIoErrorWhileListingRaises57 "
                                 ">/dev/null 2>&1";
    EXPECT_NE(std::system(unbroken.c_str()), 0);
}

// A profile flipped between a file inside drive C and a link to a file
// outside, as fast as the system can rename, while it is read again and
// again: every read answers the inside file's value or none, never the
// outside one's; with openat2 and with the walk that stands in for it.
class LinkSwap : public testing::TestWithParam<bool> {
  protected:
    void SetUp() override { UseOpenat2(GetParam()); }
    void TearDown() override { UseOpenat2(true); }
};

TEST_P(LinkSwap, ASwappedLinkNeverLeadsOutside) {
    test::TempDriveC host;
    host.WriteProfile("outside.ini", "[Ver]\r\nVERSION=Version 9.99\r\n");
    host.WriteProfile("drive_c/TRVAH/VERSION.ini", "[Ver]\r\nVERSION=Version 2.16\r\n");
    const std::string root = host.Path("drive_c");
    ScopedEnv drive("RIVO_DRIVE_C", root.c_str());
    fs::create_symlink("../../outside.ini", host.Path("drive_c/TRVAH/swap.ini"));
    std::optional<test::NameSwapper> swapper;
    swapper.emplace(host.Path("drive_c/TRVAH/VERSION.ini"), host.Path("drive_c/TRVAH/swap.ini"));
    int inside = 0;
    int outside = 0;
    for (int i = 0; i < 20000; ++i) {
        char buffer[32] = {};
        GetPrivateProfileStringA("Ver", "VERSION", "", buffer, sizeof buffer,
                                 "C:\\TRVAH\\VERSION.ini");
        const std::string answer = buffer;
        inside += answer == "Version 2.16";
        outside += answer == "Version 9.99";
    }
    swapper.reset();
    EXPECT_EQ(outside, 0);
    EXPECT_GT(inside, 0);
}

INSTANTIATE_TEST_SUITE_P(Openat2AndWalk, LinkSwap, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "Openat2" : "Walk");
                         });

// The walk follows links that stay inside, and refuses the others.
TEST(Confinement, TheWalkResolvesLinksAsTheKernelDoes) {
    test::TempDriveC host;
    host.WriteProfile("outside.ini", "[Ver]\r\nVERSION=Version 9.99\r\n");
    host.WriteProfile("drive_c/TAWIN/inside.ini", "[Ver]\r\nVERSION=Version 2.16\r\n");
    const std::string root = host.Path("drive_c");
    ScopedEnv drive("RIVO_DRIVE_C", root.c_str());
    fs::create_directory_symlink("TAWIN", host.Path("drive_c/alias"));
    fs::create_symlink("../TAWIN/inside.ini", host.Path("drive_c/TAWIN/rel.ini"));
    fs::create_symlink("rel.ini", host.Path("drive_c/TAWIN/chain.ini"));
    fs::create_symlink(host.Path("drive_c/TAWIN/inside.ini"), host.Path("drive_c/TAWIN/abs.ini"));
    fs::create_symlink("../../outside.ini", host.Path("drive_c/TAWIN/out.ini"));
    fs::create_symlink("loop.ini", host.Path("drive_c/TAWIN/loop.ini"));
    // Links in the middle of a path that lead outside, by an absolute or a
    // relative text.
    host.WriteProfile("outdir/secret.ini", "[Ver]\r\nVERSION=Version 9.97\r\n");
    fs::create_directory_symlink(host.Path("outdir"), host.Path("drive_c/TAWIN/absdir"));
    fs::create_directory_symlink("../../outdir", host.Path("drive_c/TAWIN/reldir"));
    fs::create_directory_symlink("..", host.Path("drive_c/up"));
    struct Case {
        const char* path;
        bool found;
    } cases[] = {
        {"TAWIN/inside.ini", true},
        {"alias/inside.ini", true},
        {"alias/../TAWIN/rel.ini", true},
        {"TAWIN/chain.ini", true},
        {"TAWIN/abs.ini", false},
        {"TAWIN/out.ini", false},
        {"TAWIN/loop.ini", false},
        {"../drive_c/TAWIN/inside.ini", false},
        {"TAWIN/missing.ini", false},
        {"TAWIN/absdir/secret.ini", false},
        {"TAWIN/reldir/secret.ini", false},
        {"up/outdir/secret.ini", false},
        {"up/drive_c/TAWIN/inside.ini", false},
    };
    for (bool openat2 : {true, false}) {
        UseOpenat2(openat2);
        for (const Case& c : cases) {
            const int fd = OpenOnDriveC(c.path, O_RDONLY);
            EXPECT_EQ(fd >= 0, c.found) << c.path << (openat2 ? " (openat2)" : " (walk)");
            if (fd >= 0) close(fd);
        }
    }
    UseOpenat2(true);
}

// The drive C folder is held open between opens: a drive C path changed
// between two opens, and a folder removed and made again at the same path,
// are each found anew, for a file in it and for the folder itself.
TEST(Confinement, TheHeldDriveCFolderFollowsItsPath) {
    test::TempDriveC host;
    host.WriteProfile("one/TAWIN/TRVA.ini", "[CORVEL]\r\n");
    host.WriteProfile("two/TAWIN/TRVB.ini", "[CORVEL]\r\n");
    auto found = [](const char* path, int flags = O_RDONLY) {
        const int fd = OpenOnDriveC(path, flags);
        if (fd >= 0) close(fd);
        return fd >= 0;
    };
    auto inode_of = [](int fd) {
        struct stat st {};
        const bool known = fd >= 0 && fstat(fd, &st) == 0;
        if (fd >= 0) close(fd);
        return known ? st.st_ino : ino_t{0};
    };
    for (bool openat2 : {true, false}) {
        SCOPED_TRACE(openat2 ? "openat2" : "walk");
        UseOpenat2(openat2);
        {
            ScopedEnv drive("RIVO_DRIVE_C", host.Path("one").c_str());
            EXPECT_TRUE(found("TAWIN/TRVA.ini"));
            ScopedEnv other("RIVO_DRIVE_C", host.Path("two").c_str());
            EXPECT_FALSE(found("TAWIN/TRVA.ini"));
            EXPECT_TRUE(found("TAWIN/TRVB.ini"));
        }
        ScopedEnv drive("RIVO_DRIVE_C", host.Path("again").c_str());
        host.WriteProfile("again/TAWIN/TRVA.ini", "[CORVEL]\r\n");
        EXPECT_TRUE(found("TAWIN/TRVA.ini"));
        fs::remove_all(host.Path("again"));
        host.WriteProfile("again/TAWIN/TRVB.ini", "[CORVEL]\r\n");
        EXPECT_TRUE(found("TAWIN/TRVB.ini"));
        EXPECT_TRUE(found("TAWIN", O_RDONLY | O_DIRECTORY));
        const ino_t made_again = inode_of(open(host.Path("again").c_str(), O_PATH));
        fs::remove_all(host.Path("again"));
        fs::create_directories(host.Path("again"));
        const ino_t third = inode_of(open(host.Path("again").c_str(), O_PATH));
        EXPECT_NE(third, made_again);
        EXPECT_EQ(inode_of(OpenOnDriveC("", O_PATH | O_DIRECTORY)), third);
        EXPECT_EQ(inode_of(OpenOnDriveC(".", O_PATH | O_DIRECTORY)), third);
        fs::remove_all(host.Path("again"));
    }
    UseOpenat2(true);
}

// A kernel without openat2 (before Linux 5.6): the first call answers
// ENOSYS and every open walks the path instead, finding what lies inside
// and nothing outside. The test runs itself as a child under strace, which
// makes every openat2 fail with ENOSYS; the whole confinement and profile
// suite runs that way too (ctest's *WithoutOpenat2 test).
TEST(Confinement, TheWalkStandsInWhereTheKernelHasNoOpenat2) {
    if (getenv("RIVO_INJECTED_ENOSYS") != nullptr) {
        open_how how{};
        how.flags = O_RDONLY;
        errno = 0;
        EXPECT_EQ(syscall(SYS_openat2, AT_FDCWD, ".", &how, sizeof how), -1);
        EXPECT_EQ(errno, ENOSYS);
        test::TempDriveC host;
        host.WriteProfile("outside.ini", "[Ver]\r\nVERSION=Version 9.99\r\n");
        host.WriteProfile("drive_c/TRVAH/VERSION.ini", "[Ver]\r\nVERSION=Version 2.16\r\n");
        fs::create_directory_symlink("..", host.Path("drive_c/up"));
        ScopedEnv drive("RIVO_DRIVE_C", host.Path("drive_c").c_str());
        char buffer[32] = {};
        EXPECT_EQ(GetPrivateProfileStringA("Ver", "VERSION", "", buffer, sizeof buffer,
                                           "C:\\TRVAH\\VERSION.ini"),
                  12u);
        EXPECT_EQ(Dir(u"C:\\trvah\\version.INI", kAttrNormal), u"VERSION.ini");
        EXPECT_EQ(Dir(u"C:\\up\\outside.ini", kAttrNormal), u"");
        return;
    }
    if (std::system("strace -o /dev/null true >/dev/null 2>&1") != 0) {
        GTEST_SKIP() << "strace cannot run here";
    }
    const std::string self = "/proc/" + std::to_string(getpid()) + "/exe";
    const std::string child = "ASAN_OPTIONS=detect_leaks=0 RIVO_INJECTED_ENOSYS=1 ";
    const std::string filter =
        " --gtest_filter=Confinement.TheWalkStandsInWhereTheKernelHasNoOpenat2 >/dev/null 2>&1";
    EXPECT_EQ(std::system((child +
                           "strace -f -o /dev/null -e trace=openat2 "
                           "-e inject=openat2:error=ENOSYS " +
                           self + filter)
                              .c_str()),
              0);
    // With openat2 present the child's check of ENOSYS fails.
    EXPECT_NE(std::system((child + self + filter).c_str()), 0);
}

}  // namespace
}  // namespace rivo::platform
