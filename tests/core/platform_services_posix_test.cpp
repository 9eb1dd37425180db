// The system directory and the previous-instance lock off Windows.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstddef>
#include <cstring>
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

// Another user of the machine (the tests run as root and become it in a
// forked child).
constexpr uid_t kOtherUid = 4242;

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
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("rivo-lock-test-" + std::to_string(getpid()));
    std::filesystem::create_directory(folder);
    std::filesystem::permissions(folder, std::filesystem::perms::owner_all);
    std::string path = (folder / "rivo.lock").string();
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
    std::filesystem::remove_all(folder);
}

TEST(SingleInstance, DefaultLockFileIsPerUser) {
    ScopedEnv lockFile("RIVO_LOCK_FILE", nullptr);
    {
        ScopedEnv runtime("XDG_RUNTIME_DIR", "/run/user/1000");
        EXPECT_EQ(SingleInstanceLockPath(), "/run/user/1000/rivo.lock");
    }
    ScopedEnv runtime("XDG_RUNTIME_DIR", nullptr);
    {
        ScopedEnv cache("XDG_CACHE_HOME", "/home/taro/.local/cache");
        EXPECT_EQ(SingleInstanceLockPath(), "/home/taro/.local/cache/rivo/rivo.lock");
    }
    ScopedEnv cache("XDG_CACHE_HOME", nullptr);
    ScopedEnv home("HOME", "/home/taro");
    EXPECT_EQ(SingleInstanceLockPath(), "/home/taro/.cache/rivo/rivo.lock");
}

// Without a runtime folder the lock's folder below the cache is made, 0700,
// with the parents it needs.
TEST(SingleInstance, MakesItsCacheFolderForTheUserAlone) {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("rivo-lock-home-" + std::to_string(getpid()));
    std::filesystem::create_directory(folder);
    ScopedEnv lockFile("RIVO_LOCK_FILE", nullptr);
    ScopedEnv runtime("XDG_RUNTIME_DIR", nullptr);
    ScopedEnv cache("XDG_CACHE_HOME", nullptr);
    ScopedEnv home("HOME", folder.c_str());
    ReleaseSingleInstance();
    EXPECT_TRUE(AcquireSingleInstance());
    struct stat st;
    ASSERT_EQ(stat((folder / ".cache/rivo").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0700u);
    ASSERT_EQ(stat((folder / ".cache/rivo/rivo.lock").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    ReleaseSingleInstance();
    std::filesystem::remove_all(folder);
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
    // Folders and a file that another user could hold or replace.
    std::filesystem::create_directories(folder / "shared");
    std::filesystem::permissions(folder / "shared",
                                 std::filesystem::perms::all | std::filesystem::perms::sticky_bit);
    std::filesystem::create_directories(folder / "theirs");
    ASSERT_EQ(chown((folder / "theirs").c_str(), kOtherUid, kOtherUid), 0);
    std::filesystem::create_directories(folder / "files");
    for (const char* name : {"theirs.lock", "open.lock", "link.lock"}) {
        const int fd = open((folder / "files" / name).c_str(), O_CREAT | O_WRONLY, 0600);
        ASSERT_GE(fd, 0);
        close(fd);
    }
    ASSERT_EQ(chown((folder / "files/theirs.lock").c_str(), kOtherUid, kOtherUid), 0);
    std::filesystem::permissions(folder / "files/open.lock", std::filesystem::perms::all);
    std::filesystem::remove(folder / "files/link.lock");
    std::filesystem::create_symlink(folder / "rivo.lock", folder / "files/link.lock");
    struct Case {
        const char* what;
        std::string lockFile;
    } cases[] = {
        {"usable", (folder / "rivo.lock").string()},
        {"folder missing", (folder / "missing" / "rivo.lock").string()},
        {"path is a folder", (folder / "a folder").string()},
        {"folder writable by others", (folder / "shared" / "rivo.lock").string()},
        {"folder of another user", (folder / "theirs" / "rivo.lock").string()},
        {"file of another user", (folder / "files" / "theirs.lock").string()},
        {"file writable by others", (folder / "files" / "open.lock").string()},
        {"file is a link", (folder / "files" / "link.lock").string()},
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

// A process of another user that does what an attacker on the machine can
// to switch the test off: it makes the lock file 0666 in a folder anyone
// may write, holds flock on it, and binds and listens on the first abstract
// names (one of them bound without listening). It runs until destroyed.
class OtherUserHolder {
  public:
    OtherUserHolder(const std::string& lockFile, int names) {
        int ready[2];
        int hold[2];
        if (pipe(ready) != 0 || pipe(hold) != 0) throw std::runtime_error("pipe");
        pid_ = fork();
        if (pid_ == 0) {
            close(ready[0]);
            close(hold[1]);
            bool ok = setresgid(kOtherUid, kOtherUid, kOtherUid) == 0 &&
                      setresuid(kOtherUid, kOtherUid, kOtherUid) == 0;
            const int fd = open(lockFile.c_str(), O_RDWR | O_CREAT, 0666);
            ok = ok && fd >= 0 && fchmod(fd, 0666) == 0 && flock(fd, LOCK_EX | LOCK_NB) == 0;
            for (int i = 0; i < names; ++i) {
                const int s = socket(AF_UNIX, SOCK_STREAM, 0);
                sockaddr_un address{};
                address.sun_family = AF_UNIX;
                const std::string name = SingleInstanceSocketName(i);
                std::memcpy(address.sun_path + 1, name.data(), name.size());
                const auto size =
                    static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());
                ok = ok && bind(s, reinterpret_cast<const sockaddr*>(&address), size) == 0 &&
                     (i == 1 || listen(s, 8) == 0);
            }
            const char c = ok ? 'Y' : 'N';
            ssize_t w = write(ready[1], &c, 1);
            char x;
            ssize_t r = read(hold[0], &x, 1);
            _exit(w == 1 && r >= 0 ? 0 : 1);
        }
        close(ready[1]);
        close(hold[0]);
        release_ = hold[1];
        char c = 'N';
        ok_ = read(ready[0], &c, 1) == 1 && c == 'Y';
        close(ready[0]);
    }
    ~OtherUserHolder() {
        close(release_);
        waitpid(pid_, nullptr, 0);
    }
    OtherUserHolder(const OtherUserHolder&) = delete;
    OtherUserHolder& operator=(const OtherUserHolder&) = delete;
    bool Ok() const { return ok_; }

  private:
    pid_t pid_ = -1;
    int release_ = -1;
    bool ok_ = false;
};

// Another user holding the lock file and the first abstract names neither
// stops rivo from starting nor lets two instances of this user run.
TEST(SingleInstance, AnotherUserCannotSwitchTheTestOff) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to act as a second user";
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("rivo-lock-other-" + std::to_string(getpid()));
    std::filesystem::create_directory(folder);
    std::filesystem::permissions(folder,
                                 std::filesystem::perms::all | std::filesystem::perms::sticky_bit);
    const std::string lockFile = (folder / "rivo.lock").string();
    ScopedEnv lock("RIVO_LOCK_FILE", lockFile.c_str());
    {
        OtherUserHolder other(lockFile, 3);
        ASSERT_TRUE(other.Ok());
        {
            Contenders first(20);
            EXPECT_EQ(first.Held(), 1);
        }
        Contenders next(1);
        EXPECT_EQ(next.Held(), 1);
    }
    ReleaseSingleInstance();
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace rivo::platform
