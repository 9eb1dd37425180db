// The report file off Windows: a record is appended whole or not at all,
// also when the file may not grow by the whole record (a full disk, a
// size limit), and only to a plain file.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/command_output.h"
#include "support/platform/drive_c.h"
#include "util/text.h"

namespace rivo::platform {
namespace {

std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(AppendFile, RecordThatDoesNotFitIsTakenBackWhole) {
    test::TempDriveC drive;
    const std::string path = drive.Path("r.csv");
    AppendFile file;
    ASSERT_TRUE(file.Open(FromUtf8(path)));
    EXPECT_TRUE(file.IsEmpty());
    ASSERT_TRUE(file.Append("header\r\n"));
    EXPECT_FALSE(file.IsEmpty());

    // The file may grow by 10 more bytes only: the write of a longer record
    // stops short, and what it wrote must go again.
    struct sigaction ignore {
    }, old{};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGXFSZ, &ignore, &old);
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    rlimit small = saved;
    small.rlim_cur = 8 + 10;
    setrlimit(RLIMIT_FSIZE, &small);
    const bool appended = file.Append("a record longer than ten bytes\r\n");
    setrlimit(RLIMIT_FSIZE, &saved);
    sigaction(SIGXFSZ, &old, nullptr);

    EXPECT_FALSE(appended);
    EXPECT_EQ(ReadBytes(path), "header\r\n");
    ASSERT_TRUE(file.Append("next\r\n"));
    EXPECT_EQ(ReadBytes(path), "header\r\nnext\r\n");
}

TEST(AppendFile, OnlyAPlainFileInAnExistingFolderOpens) {
    test::TempDriveC drive;
    drive.MakeDir("folder");
    AppendFile file;
    EXPECT_FALSE(file.Open(FromUtf8(drive.Path("folder"))));
    EXPECT_FALSE(file.Open(FromUtf8(drive.Path("missing/r.csv"))));
    EXPECT_FALSE(file.Open(u"/dev/null"));
    EXPECT_FALSE(file.Open(u""));
    EXPECT_FALSE(file.IsOpen());
}

TEST(CommandOutput, LinesEndWithOneLfOffWindows) {
    EXPECT_EQ(CommandOutputBytes(u"終了しました"), "終了しました\n");
    EXPECT_EQ(CommandOutputBytes(u"一\r\n二\r三\n"), "一\n二\n三\n\n");
}

}  // namespace
}  // namespace rivo::platform
