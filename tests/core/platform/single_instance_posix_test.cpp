// The previous-instance lock off Windows: where its files are, how they are
// reached, and that of twenty processes starting at once exactly one runs,
// whatever this user's settings and whatever another user on the machine
// does. The tests run as root and become another user in forked children.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/single_instance.h"
#include "support/platform/scoped_env.h"
#include "support/platform/temp_folder.h"
#include "support/util/error_number.h"
#include "util/runtime_error.h"

namespace rivo::platform {
namespace {

namespace fs = std::filesystem;
using test::ScopedEnv;

// Another user of the machine.
constexpr uid_t kOtherUid = 4242;

bool IsRoot() {
    return geteuid() == 0;
}

// A home folder of this user's own, and the lock settings of a test: every
// test that may reach the default lock files gets its own, so that tests
// running side by side never meet.
class LockSettings {
  public:
    explicit LockSettings(const char* lockFile)
        : home_(test::MakeTempFolder("rivo-lock-home")),
          lockFile_("RIVO_LOCK_FILE", lockFile),
          runtime_("XDG_RUNTIME_DIR", nullptr),
          cache_("XDG_CACHE_HOME", nullptr),
          homeVar_("HOME", home_.c_str()) {
        chmod(home_.c_str(), 0700);
    }
    ~LockSettings() {
        ReleaseSingleInstance();
        std::error_code ec;
        fs::remove_all(home_, ec);
    }
    LockSettings(const LockSettings&) = delete;
    LockSettings& operator=(const LockSettings&) = delete;
    const std::string& Home() const { return home_; }
    std::string Path(const std::string& relative) const { return home_ + "/" + relative; }

  private:
    std::string home_;
    ScopedEnv lockFile_;
    ScopedEnv runtime_;
    ScopedEnv cache_;
    ScopedEnv homeVar_;
};

// In a forked child: closes every descriptor inherited from the test but
// standard input, output and error and the two it uses, so that no other
// child's pipe is kept open by this one.
void KeepOnly(int a, int b) {
    const int low = std::min(a, b);
    const int high = std::max(a, b);
    close_range(3, static_cast<unsigned>(low - 1), 0);
    if (high > low + 1)
        close_range(static_cast<unsigned>(low + 1), static_cast<unsigned>(high - 1), 0);
    close_range(static_cast<unsigned>(high + 1), ~0u, 0);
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
                KeepOnly(results[1], hold[0]);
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

// Twenty starts at once: one runs; once it has ended, the next one runs.
void ExpectExactlyOneAtATime() {
    {
        Contenders first(20);
        EXPECT_EQ(first.Held(), 1);
    }
    Contenders next(1);
    EXPECT_EQ(next.Held(), 1);
}

// A process of another user (uid kOtherUid, group `gid`) that does what
// `act` does and then holds what it made until destroyed.
class OtherUser {
  public:
    explicit OtherUser(const std::function<bool()>& act, gid_t gid = kOtherUid,
                       rlim_t descriptors = 0) {
        int ready[2];
        int hold[2];
        if (pipe(ready) != 0 || pipe(hold) != 0) throw std::runtime_error("pipe");
        pid_ = fork();
        if (pid_ == 0) {
            KeepOnly(ready[1], hold[0]);
            bool ok = true;
            rlimit limit{};
            if (descriptors != 0 && getrlimit(RLIMIT_NOFILE, &limit) == 0) {
                limit.rlim_cur = std::min(descriptors, limit.rlim_max);
                ok = setrlimit(RLIMIT_NOFILE, &limit) == 0;
            }
            ok = ok && setgroups(0, nullptr) == 0 && setresgid(gid, gid, gid) == 0 &&
                 setresuid(kOtherUid, kOtherUid, kOtherUid) == 0 && act();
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
    ~OtherUser() {
        close(release_);
        waitpid(pid_, nullptr, 0);
    }
    OtherUser(const OtherUser&) = delete;
    OtherUser& operator=(const OtherUser&) = delete;
    bool Ok() const { return ok_; }

  private:
    pid_t pid_ = -1;
    int release_ = -1;
    bool ok_ = false;
};

socklen_t Address(const std::string& name, sockaddr_un& address) {
    address = sockaddr_un{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path + 1, name.data(), name.size());
    return static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());
}

// Binds `name` in the abstract namespace and listens on it (or only binds);
// the socket stays open for the life of the process.
bool Squat(const std::string& name, bool listening) {
    const int s = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address;
    const socklen_t size = Address(name, address);
    return s >= 0 && bind(s, reinterpret_cast<const sockaddr*>(&address), size) == 0 &&
           (!listening || listen(s, 8) == 0);
}

// This user's socket names: made before any switch of uid.
std::vector<std::string> OurSocketNames() {
    std::vector<std::string> names;
    for (int i = 0; i < 8; ++i) names.push_back(SingleInstanceSocketName(i));
    return names;
}

TEST(SingleInstance, SecondHolderIsRefusedUntilTheFirstLetsGo) {
    const std::string folder = test::MakeTempFolder("rivo-lock-test");
    chmod(folder.c_str(), 0700);
    const std::string path = folder + "/rivo.lock";
    LockSettings settings(path.c_str());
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
    fs::remove_all(folder);
}

TEST(SingleInstance, DefaultLockFileFollowsTheXdgRules) {
    ScopedEnv lockFile("RIVO_LOCK_FILE", nullptr);
    ScopedEnv home("HOME", "/home/taro");
    struct Case {
        const char* runtime;
        const char* cache;
        const char* path;
    } cases[] = {
        {"/run/user/1000", nullptr, "/run/user/1000/rivo.lock"},
        {nullptr, "/home/taro/.local/cache", "/home/taro/.local/cache/rivo/rivo.lock"},
        {nullptr, nullptr, "/home/taro/.cache/rivo/rivo.lock"},
        // A relative path in either is ignored.
        {"run/user/1000", "cache", "/home/taro/.cache/rivo/rivo.lock"},
        {"", "", "/home/taro/.cache/rivo/rivo.lock"},
    };
    for (const Case& c : cases) {
        ScopedEnv runtime("XDG_RUNTIME_DIR", c.runtime);
        ScopedEnv cache("XDG_CACHE_HOME", c.cache);
        EXPECT_EQ(SingleInstanceLockPath(), c.path) << (c.runtime ? c.runtime : "-");
    }
}

// Without a runtime folder the lock's folder below the cache is made, 0700,
// with the parents it needs.
TEST(SingleInstance, MakesItsCacheFolderForTheUserAlone) {
    LockSettings settings(nullptr);
    ReleaseSingleInstance();
    EXPECT_TRUE(AcquireSingleInstance());
    struct stat st;
    ASSERT_EQ(stat(settings.Path(".cache/rivo").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0700u);
    ASSERT_EQ(stat(settings.Path(".cache/rivo/rivo.lock").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
}

// A relative XDG_RUNTIME_DIR or XDG_CACHE_HOME is ignored: nothing is made
// below the current directory, the lock goes below $HOME/.cache.
TEST(SingleInstance, RelativeXdgFoldersAreIgnored) {
    LockSettings settings(nullptr);
    const std::string cwd = test::MakeTempFolder("rivo-lock-cwd");
    fs::create_directory(cwd + "/run");
    chmod((cwd + "/run").c_str(), 0700);
    const fs::path previous = fs::current_path();
    fs::current_path(cwd);
    {
        ScopedEnv runtime("XDG_RUNTIME_DIR", "run");
        ScopedEnv cache("XDG_CACHE_HOME", "cache");
        ExpectExactlyOneAtATime();
    }
    fs::current_path(previous);
    EXPECT_FALSE(fs::exists(cwd + "/cache"));
    EXPECT_TRUE(fs::is_empty(cwd + "/run"));
    EXPECT_TRUE(fs::exists(settings.Path(".cache/rivo/rivo.lock")));
    fs::remove_all(cwd);
}

// XDG_RUNTIME_DIR names a folder that is missing: it is not made, and when
// something else makes it after the first start (as Qt does), a later start
// still finds the first one, even with every socket name held by another
// user.
TEST(SingleInstance, ARuntimeFolderMadeLaterGivesNoSecondInstance) {
    LockSettings settings(nullptr);
    const std::string runtime = settings.Path("run");
    ScopedEnv runtimeVar("XDG_RUNTIME_DIR", runtime.c_str());
    // Without the socket names too, where another user can run.
    const std::vector<std::string> names = OurSocketNames();
    std::optional<OtherUser> squatter;
    if (IsRoot()) {
        squatter.emplace([&] {
            bool ok = true;
            for (const std::string& name : names) ok = ok && Squat(name, true);
            return ok;
        });
        ASSERT_TRUE(squatter->Ok());
    }
    Contenders first(1);
    EXPECT_EQ(first.Held(), 1);
    EXPECT_FALSE(fs::exists(runtime));
    fs::create_directory(runtime);
    chmod(runtime.c_str(), 0700);
    Contenders second(1);
    EXPECT_EQ(second.Held(), 0);
}

// Lock files and folders that cannot be used (another user could hold,
// replace or remove them, or they are no file at all) never switch the test
// off: the next way is taken, with the cache folder usable and without it
// (only the socket names are left then).
TEST(SingleInstance, AnUnusableLockFileStillAdmitsOneInstance) {
    const fs::path folder = test::MakeTempFolder("rivo-lock-cases");
    chmod(folder.c_str(), 0755);
    fs::create_directories(folder / "a folder");
    fs::create_directories(folder / "read-only");
    fs::permissions(folder / "read-only", fs::perms::owner_read | fs::perms::owner_exec);
    fs::create_directories(folder / "shared");
    fs::permissions(folder / "shared", fs::perms::all | fs::perms::sticky_bit);
    fs::create_directories(folder / "group");
    fs::permissions(folder / "group", fs::perms::owner_all | fs::perms::group_all);
    fs::create_directories(folder / "theirs");
    ASSERT_EQ(chown((folder / "theirs").c_str(), kOtherUid, kOtherUid), 0);
    fs::create_directories(folder / "files");
    for (const char* name : {"theirs.lock", "open.lock", "group.lock", "read.lock"}) {
        const int fd = open((folder / "files" / name).c_str(), O_CREAT | O_WRONLY, 0600);
        ASSERT_GE(fd, 0);
        close(fd);
    }
    ASSERT_EQ(chown((folder / "files/theirs.lock").c_str(), kOtherUid, kOtherUid), 0);
    chmod((folder / "files/open.lock").c_str(), 0666);
    chmod((folder / "files/group.lock").c_str(), 0620);
    chmod((folder / "files/read.lock").c_str(), 0644);
    fs::create_symlink(folder / "followed.lock", folder / "files/link.lock");
    fs::create_directory_symlink(folder / "files", folder / "linked");
    struct Case {
        const char* what;
        std::string lockFile;
    } cases[] = {
        {"usable", (folder / "rivo.lock").string()},
        {"folder missing", (folder / "missing" / "rivo.lock").string()},
        {"path is a folder", (folder / "a folder").string()},
        {"relative", "rivo.lock"},
        {"folder writable by others", (folder / "shared" / "rivo.lock").string()},
        {"folder writable by the group", (folder / "group" / "rivo.lock").string()},
        {"folder of another user", (folder / "theirs" / "rivo.lock").string()},
        {"file of another user", (folder / "files" / "theirs.lock").string()},
        {"file writable by others", (folder / "files" / "open.lock").string()},
        {"file writable by the group", (folder / "files" / "group.lock").string()},
        {"file readable by others", (folder / "files" / "read.lock").string()},
        {"file is a link", (folder / "files" / "link.lock").string()},
        {"folder on the way is a link", (folder / "linked" / "rivo.lock").string()},
        // Only where permissions hold (not for root).
        {"folder read-only", (folder / "read-only" / "rivo.lock").string()},
    };
    for (const Case& c : cases) {
        for (bool cache : {true, false}) {
            SCOPED_TRACE(std::string(c.what) + (cache ? "" : ", no cache folder"));
            LockSettings settings(c.lockFile.c_str());
            ScopedEnv home("HOME", cache ? settings.Home().c_str() : "not/absolute");
            ExpectExactlyOneAtATime();
        }
    }
    EXPECT_FALSE(fs::exists(folder / "followed.lock"));  // never made through the link
    fs::permissions(folder / "read-only", fs::perms::owner_all);
    fs::remove_all(folder);
}

// Links where the lock's folders should be are never followed: nothing is
// made where they lead, and the test still admits one instance.
TEST(SingleInstance, LinksOnTheWayToTheLockAreNotFollowed) {
    struct Case {
        const char* what;
        const char* link;    // below the home folder
        const char* target;  // below the home folder
        const char* made;    // what following the link would make, below the home folder
    } cases[] = {
        {"cache folder", ".cache", "elsewhere", "elsewhere/rivo/rivo.lock"},
        {"rivo folder", ".cache/rivo", "etc", "etc/rivo.lock"},
        {"lock file", ".cache/rivo/rivo.lock", "etc/made.lock", "etc/made.lock"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LockSettings settings(nullptr);
        fs::create_directories(settings.Path("etc"));
        fs::create_directories(settings.Path("elsewhere"));
        fs::create_directories(fs::path(settings.Path(c.link)).parent_path());
        chmod(settings.Path(".cache").c_str(), 0700);
        chmod(settings.Path(".cache/rivo").c_str(), 0700);
        fs::create_symlink(settings.Path(c.target), settings.Path(c.link));
        ExpectExactlyOneAtATime();
        EXPECT_FALSE(fs::exists(settings.Path(c.made)));
    }
}

// Running out of descriptors while the lock is taken is a run-time error,
// not a second instance and not a lock silently skipped.
TEST(SingleInstance, NoDescriptorLeftIsARuntimeError) {
#ifdef __SANITIZE_ADDRESS__
    // The sanitizers' own checks need descriptors (a pipe to probe memory):
    // with none left they report and end the process themselves.
    GTEST_SKIP() << "the sanitizers need descriptors of their own";
#endif
    LockSettings settings(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        const rlimit limit{3, 3};
        int error = -1;
        if (setrlimit(RLIMIT_NOFILE, &limit) == 0) {
            ReleaseSingleInstance();
            error = test::ErrorNumberOf([] { AcquireSingleInstance(); });
        }
        _exit(error == kErrDeviceIo ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

// Another user holding the lock file (0666 in a folder anyone may write)
// and this user's first socket names, one bound without listening: the
// instances skip what the other user holds and meet at the rest.
TEST(SingleInstance, AnotherUserCannotSwitchTheTestOff) {
    if (!IsRoot()) GTEST_SKIP() << "needs root to act as a second user";
    const std::string folder = test::MakeTempFolder("rivo-lock-other");
    fs::permissions(folder, fs::perms::all | fs::perms::sticky_bit);
    const std::string lockFile = folder + "/rivo.lock";
    for (bool cache : {true, false}) {
        SCOPED_TRACE(cache ? "with the cache folder" : "no cache folder");
        LockSettings settings(lockFile.c_str());
        ScopedEnv home("HOME", cache ? settings.Home().c_str() : "not/absolute");
        const std::vector<std::string> names = OurSocketNames();
        OtherUser other([&] {
            const int fd = open(lockFile.c_str(), O_RDWR | O_CREAT, 0666);
            bool ok = fd >= 0 && fchmod(fd, 0666) == 0 && flock(fd, LOCK_EX | LOCK_NB) == 0;
            for (int i = 0; i < 3; ++i) ok = ok && Squat(names[i], i != 1);
            return ok;
        });
        ASSERT_TRUE(other.Ok());
        ExpectExactlyOneAtATime();
        fs::remove(lockFile);
    }
    fs::remove_all(folder);
}

// Another user listening on all eight names, with the chosen lock file
// unusable: the cache folder's lock file still holds the test.
TEST(SingleInstance, AnotherUserOnEveryNameCannotSwitchTheTestOff) {
    if (!IsRoot()) GTEST_SKIP() << "needs root to act as a second user";
    const std::string missing = test::MakeTempFolder("rivo-lock-names") + "/missing/rivo.lock";
    LockSettings settings(missing.c_str());
    const std::vector<std::string> names = OurSocketNames();
    OtherUser other([&] {
        bool ok = true;
        for (const std::string& name : names) ok = ok && Squat(name, true);
        return ok;
    });
    ASSERT_TRUE(other.Ok());
    ExpectExactlyOneAtATime();
    fs::remove_all(fs::path(missing).parent_path().parent_path());
}

// Lock files that another user can open: one readable by others, one
// writable by the group, in a folder that is this user's. The other user
// holds flock on each; it neither keeps rivo from starting nor lets two run.
TEST(SingleInstance, AnotherUserCannotHoldAFileItCanOpen) {
    if (!IsRoot()) GTEST_SKIP() << "needs root to act as a second user";
    struct Case {
        const char* what;
        mode_t mode;
        gid_t group;  // the other user's group
    } cases[] = {
        {"readable by others", 0644, kOtherUid},
        {"writable by the group", 0660, getegid()},
        {"readable by the group", 0640, getegid()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string folder = test::MakeTempFolder("rivo-lock-open");
        chmod(folder.c_str(), 0755);
        const std::string lockFile = folder + "/rivo.lock";
        const int fd = open(lockFile.c_str(), O_CREAT | O_WRONLY, 0600);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(fchmod(fd, c.mode), 0);
        close(fd);
        LockSettings settings(lockFile.c_str());
        OtherUser other(
            [&] {
                const int held = open(lockFile.c_str(), O_RDONLY);
                return held >= 0 && flock(held, LOCK_EX | LOCK_NB) == 0;
            },
            c.group);
        ASSERT_TRUE(other.Ok());
        ExpectExactlyOneAtATime();
        fs::remove_all(folder);
    }
}

// Another user who can remove the lock file, or move its folder away,
// while an instance holds it: a later start would then lock a new file of
// the same name. Such folders are unusable and the cache folder's file
// holds the test (the other user also holds every socket name).
TEST(SingleInstance, AnotherUserWhoCanRemoveTheLockCannotMakeTwo) {
    if (!IsRoot()) GTEST_SKIP() << "needs root to act as a second user";
    struct Case {
        const char* what;
        const char* folder;   // the lock file's folder, below the test's
        const char* theirs;   // a folder another user owns ("" none)
        mode_t openMode;      // the mode of `open` below the test's folder
        mode_t lockMode;      // the mode of the lock file's folder
        gid_t group;          // the other user's group
        const char* removed;  // what the other user removes or moves away
    } cases[] = {
        {"folder of another user", "theirs", "theirs", 0755, 0755, kOtherUid, "theirs/rivo.lock"},
        {"folder writable by the group", "open/group", "", 0755, 0770, getegid(),
         "open/group/rivo.lock"},
        {"folder on the way writable by others", "open/mine", "", 0777, 0700, kOtherUid,
         "open/mine"},
        {"folder on the way of another user", "theirs/mine", "theirs", 0755, 0700, kOtherUid,
         "theirs/mine"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string base = test::MakeTempFolder("rivo-lock-removed");
        chmod(base.c_str(), 0755);
        fs::create_directories(base + "/open");
        chmod((base + "/open").c_str(), c.openMode);
        if (*c.theirs != '\0') {
            fs::create_directories(base + "/" + c.theirs);
            chmod((base + "/" + c.theirs).c_str(), 0755);
            ASSERT_EQ(chown((base + "/" + c.theirs).c_str(), kOtherUid, kOtherUid), 0);
        }
        const std::string folder = base + "/" + c.folder;
        fs::create_directories(folder);
        if (folder != base + "/" + c.theirs) chmod(folder.c_str(), c.lockMode);
        const std::string lockFile = folder + "/rivo.lock";
        LockSettings settings(lockFile.c_str());
        const std::vector<std::string> names = OurSocketNames();
        OtherUser squatter([&] {
            bool ok = true;
            for (const std::string& name : names) ok = ok && Squat(name, true);
            return ok;
        });
        ASSERT_TRUE(squatter.Ok());
        Contenders first(1);
        EXPECT_EQ(first.Held(), 1);
        {
            const std::string removed = base + "/" + c.removed;
            OtherUser remover(
                [&] {
                    return fs::is_directory(removed)
                               ? rename(removed.c_str(), (removed + ".moved").c_str()) == 0
                               : unlink(removed.c_str()) == 0 || errno == ENOENT;
                },
                c.group);
            ASSERT_TRUE(remover.Ok());
        }
        Contenders second(1);
        EXPECT_EQ(second.Held(), 0);
        fs::remove_all(base);
    }
}

// With no lock file usable, another user fills the backlog of every name
// the first instance listens on (connections it never accepts): the next
// start still finds the first, through the kernel's word on whose listener
// it is; a name whose backlog another user's own listener has full is
// skipped.
TEST(SingleInstance, AFullBacklogCountsAsHeldOnlyByThisUser) {
    if (!IsRoot()) GTEST_SKIP() << "needs root to act as a second user";
    const std::string missing = test::MakeTempFolder("rivo-lock-backlog") + "/missing/rivo.lock";
    LockSettings settings(missing.c_str());
    ScopedEnv home("HOME", "not/absolute");
    const std::vector<std::string> names = OurSocketNames();
    // The other user listens on name 0 and fills its own backlog.
    auto fill = [](const std::string& name) {
        sockaddr_un address;
        const socklen_t size = Address(name, address);
        for (int n = 0; n < 70000; ++n) {
            const int s = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0);
            if (s < 0) return false;
            if (connect(s, reinterpret_cast<const sockaddr*>(&address), size) != 0) {
                close(s);
                return errno == EAGAIN;
            }
        }
        return false;
    };
    OtherUser own([&] { return Squat(names[0], true) && fill(names[0]); }, kOtherUid, 10000);
    ASSERT_TRUE(own.Ok());
    Contenders first(1);
    EXPECT_EQ(first.Held(), 1);
    {
        // Two names to a process, for the descriptors each may have.
        std::vector<std::unique_ptr<OtherUser>> fillers;
        for (size_t i = 1; i < names.size(); i += 2) {
            fillers.push_back(std::make_unique<OtherUser>(
                [&] { return fill(names[i]) && (i + 1 == names.size() || fill(names[i + 1])); },
                kOtherUid, 9000));
            ASSERT_TRUE(fillers.back()->Ok()) << names[i];
        }
        Contenders second(1);
        EXPECT_EQ(second.Held(), 0);
    }
    fs::remove_all(fs::path(missing).parent_path().parent_path());
}

}  // namespace
}  // namespace rivo::platform
