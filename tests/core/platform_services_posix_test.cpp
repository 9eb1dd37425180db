// The system directory and the previous-instance lock off Windows.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <filesystem>

#include "platform/single_instance.h"
#include "platform/system_directory.h"
#include "support/scoped_env.h"

namespace rivo::platform {
namespace {

using test::ScopedEnv;

TEST(SystemDirectory, AnswersWindowsSystem32OnDriveC) {
    char buffer[261];
    EXPECT_EQ(GetSystemDirectoryA(buffer, sizeof buffer), 19u);
    EXPECT_STREQ(buffer, "C:\\Windows\\system32");
    char small[5] = "abcd";
    EXPECT_EQ(GetSystemDirectoryA(small, sizeof small), 20u);  // too small: size needed
    EXPECT_STREQ(small, "abcd");
    EXPECT_EQ(WindowsDirectory(), u"C:\\Windows");
}

TEST(SingleInstance, SecondHolderIsRefusedUntilTheFirstLetsGo) {
    std::string path =
        (std::filesystem::temp_directory_path() / ("rivo-lock-test-" + std::to_string(getpid())))
            .string();
    ScopedEnv lockFile("RIVO_LOCK_FILE", path.c_str());
    ReleaseSingleInstance();
    EXPECT_EQ(SingleInstanceLockPath(), path);
    EXPECT_TRUE(AcquireSingleInstance());
    EXPECT_FALSE(PrevInstance());  // asking again answers the same

    // Another open file description, as another process would hold.
    int other = open(path.c_str(), O_RDWR);
    ASSERT_GE(other, 0);
    EXPECT_NE(flock(other, LOCK_EX | LOCK_NB), 0);
    ReleaseSingleInstance();
    EXPECT_EQ(flock(other, LOCK_EX | LOCK_NB), 0);
    EXPECT_TRUE(PrevInstance());  // now someone else holds it
    close(other);
    ReleaseSingleInstance();
    EXPECT_FALSE(PrevInstance());
    ReleaseSingleInstance();
    unlink(path.c_str());
}

TEST(SingleInstance, DefaultLockFileIsPerUser) {
    ScopedEnv lockFile("RIVO_LOCK_FILE", nullptr);
    {
        ScopedEnv runtime("XDG_RUNTIME_DIR", "/run/user/1000");
        EXPECT_EQ(SingleInstanceLockPath(), "/run/user/1000/rivo.lock");
    }
    ScopedEnv runtime("XDG_RUNTIME_DIR", nullptr);
    EXPECT_EQ(SingleInstanceLockPath(), "/tmp/rivo-" + std::to_string(getuid()) + ".lock");
}

}  // namespace
}  // namespace rivo::platform
