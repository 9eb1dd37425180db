// The system directory and the previous-instance lock off Windows.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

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

// Processes that each take the previous-instance lock at the same moment
// and hold what they got until released; the number that got it.
class Contenders {
  public:
    explicit Contenders(int count) {
        int results[2];
        int hold[2];
        if (pipe(results) != 0 || pipe(hold) != 0) throw std::runtime_error("pipe");
        for (int i = 0; i < count; ++i) {
            pid_t pid = fork();
            if (pid == 0) {
                close(results[0]);
                close(hold[1]);
                ReleaseSingleInstance();  // as a new process starts
                const char held = AcquireSingleInstance() ? 'H' : 'R';
                ssize_t w = write(results[1], &held, 1);
                char c;
                ssize_t r = read(hold[0], &c, 1);  // until the parent lets go
                _exit(w == 1 && r >= 0 ? 0 : 1);
            }
            pids_.push_back(pid);
        }
        close(results[1]);
        close(hold[0]);
        release_ = hold[1];
        for (int i = 0; i < count; ++i) {
            char c = 0;
            if (read(results[0], &c, 1) == 1 && c == 'H') ++held_;
        }
        close(results[0]);
    }
    ~Contenders() {
        close(release_);
        for (pid_t pid : pids_) waitpid(pid, nullptr, 0);
    }
    Contenders(const Contenders&) = delete;
    Contenders& operator=(const Contenders&) = delete;
    int Held() const { return held_; }

  private:
    std::vector<pid_t> pids_;
    int release_ = -1;
    int held_ = 0;
};

// A lock file that cannot be used does not switch the test off: of twenty
// processes starting at once exactly one holds the instance, and once it
// has ended the next one does.
TEST(SingleInstance, AnUnusableLockFileStillAdmitsOneInstance) {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("rivo-lock-cases-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder / "a folder");
    std::filesystem::create_directories(folder / "read-only");
    std::filesystem::permissions(folder / "read-only", std::filesystem::perms::owner_read |
                                                           std::filesystem::perms::owner_exec);
    struct Case {
        const char* what;
        std::string lockFile;
    } cases[] = {
        {"usable", (folder / "rivo.lock").string()},
        {"folder missing", (folder / "missing" / "rivo.lock").string()},
        {"path is a folder", (folder / "a folder").string()},
        // Only where permissions hold (not for root).
        {"folder read-only", (folder / "read-only" / "rivo.lock").string()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScopedEnv lockFile("RIVO_LOCK_FILE", c.lockFile.c_str());
        {
            Contenders first(20);
            EXPECT_EQ(first.Held(), 1);
        }
        Contenders next(1);
        EXPECT_EQ(next.Held(), 1);
    }
    ReleaseSingleInstance();
    std::filesystem::permissions(folder / "read-only", std::filesystem::perms::owner_all);
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace rivo::platform
