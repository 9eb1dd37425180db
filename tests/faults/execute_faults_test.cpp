// The execute path under faults of the disk and of other processes. Each
// test runs the whole tool (execute_path_child) in child processes on copies
// of one store and reads the store back with SQLite after every run:
//   - the process ends at the N-th write or sync, for N = 1, 2, ... until a
//     run completes: the store is then exactly as before or exactly as after
//     and every database file passes its integrity check, and the tool run
//     again on what the crash left completes the change;
//   - the N-th write or sync fails with an I/O error: the run-time error is
//     reported, the process ends with status 1, the transaction is rolled
//     back and the store is exactly as before (a full disk likewise); it is
//     exactly as before too when the process dies while the failed change
//     is being undone;
//   - the N-th file-lock call fails: the run reports completion exactly when
//     the store holds the change, and otherwise the error, with the store
//     as before;
//   - another process holds MSTORI (a writer's lock, or a reader's in a long
//     read transaction) while the tool executes: the tool waits, completes,
//     and the change is there once.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <thread>

#include "faults/child_run.h"
#include "faults/fault_store.h"
#include "faults/fault_vfs.h"
#include "faults/store_snapshot.h"
#include "support/db/sqlite_file.h"

namespace rivo::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr auto kRunLimit = 60s;
// More writes and syncs than one change ever needs: a run that has not
// completed by then is a fault of its own.
constexpr long kMostCalls = 400;

bool HasJournal(const std::string& folder) {
    for (const auto& e : fs::directory_iterator(folder)) {
        if (e.path().string().ends_with("-journal")) return true;
    }
    return false;
}

void ExpectSound(const std::string& folder, const std::string& context) {
    for (const auto& e : fs::directory_iterator(folder)) {
        if (e.path().extension() != ".db") continue;
        EXPECT_EQ(IntegrityCheck(e.path().string()), "ok") << e.path() << " " << context;
    }
}

class ExecuteFaultTest : public ::testing::Test {
  protected:
    void SetUp() override {
        store.Fresh();
        before = SnapshotServer(store.ServerFolder());
        ChildOutcome clean = RunChild(ExecutePathChild(), {}, store.Env(), kRunLimit);
        ASSERT_EQ(clean.status, 0) << clean.Describe();
        after = SnapshotServer(store.ServerFolder());
        ASSERT_NE(SnapshotDifference(before, after), "");
        ASSERT_EQ(SnapshotDifference(before, after).find("MTGIJU"), std::string::npos);

        // The change itself: every stamped row of the store gets the new
        // settings; the row stamped with the register date keeps its stamp,
        // the row marked 9, the row without a stamp and the other stores are
        // untouched.
        const std::string mstori = store.Path("MSSQL/POS01/MSTORI.db");
        auto q = [&](const std::string& sql) { return QuerySqliteFile(mstori, sql); };
        EXPECT_EQ(q("SELECT group_concat(TaxRFlg || ' ' || TaxRituR || ' ' || TaxRitu || ' ' ||"
                    " ifnull(DenTeseOkDate, '-') || ' ' || ifnull(SaisyuKosinDate, '-') || ' ' ||"
                    " SaisyuKosinFlg, ',') FROM (SELECT * FROM MTMISE WHERE MiseID = 12"
                    " ORDER BY rowid)"),
                  "1 8 10 2019/10/01 2019/10/01 2,1 8 10 2019/10/01 2019/10/01 1,"
                  "0 8 8 - 2019/08/01 9,0 8 8 - - 0");
        EXPECT_EQ(q("SELECT count(*) FROM MTMISE WHERE MiseID <> 12 AND (TaxRitu <> 8 OR"
                    " SaisyuKosinDate <> '2019/09/30' OR SaisyuKosinFlg <> 0)"),
                  "0");
    }

    void SweepFailingCalls(const char* mode);

    // One run with the fault VFS at call `at`.
    ChildOutcome RunWithFault(const char* mode, long at) {
        store.Fresh();
        return RunChild(
            ExecutePathChild(), {},
            store.Env({{"RIVO_TEST_VFS_MODE", mode}, {"RIVO_TEST_VFS_AT", std::to_string(at)}}),
            kRunLimit);
    }

    FaultStore store;
    ServerSnapshot before;
    ServerSnapshot after;
};

TEST_F(ExecuteFaultTest, CrashAtAnyWriteLeavesTheStoreAsBeforeOrAsAfter) {
    const std::string inspected = store.Path("inspected");
    int crashes = 0;
    int recovered = 0;
    for (long n = 1;; ++n) {
        ASSERT_LT(n, kMostCalls) << "the change never completed";
        ChildOutcome o = RunWithFault("crash", n);
        const std::string context = "crash at call " + std::to_string(n) + ": " + o.Describe();
        ASSERT_TRUE(o.exited) << context;
        if (o.status != kFaultCrashStatus) {
            // The fault was never reached: the run completed as a clean run
            // does.
            ASSERT_EQ(o.status, 0) << context;
            ASSERT_EQ(o.err.find("fault-vfs:"), std::string::npos) << context;
            ASSERT_EQ(SnapshotDifference(after, SnapshotServer(store.ServerFolder())), "")
                << context;
            ExpectSound(store.ServerFolder(), context);
            break;
        }
        ++crashes;
        if (HasJournal(store.ServerFolder())) ++recovered;

        // A copy of the store as the crash left it, journal and all, read
        // back through SQLite: a hot journal is rolled back first.
        fs::remove_all(inspected);
        fs::copy(store.ServerFolder(), inspected);
        ServerSnapshot now = SnapshotServer(inspected);
        ExpectSound(inspected, context);
        const std::string fromBefore = SnapshotDifference(before, now);
        const std::string fromAfter = SnapshotDifference(after, now);
        ASSERT_TRUE(fromBefore.empty() || fromAfter.empty()) << context << "\nagainst before:\n"
                                                             << fromBefore << "against after:\n"
                                                             << fromAfter;

        // The store runs the tool again on what the crash left: the tool
        // finishes the interrupted change itself and makes it whole.
        ChildOutcome again = RunChild(ExecutePathChild(), {}, store.Env(), kRunLimit);
        ASSERT_EQ(again.status, 0) << context << "\nrun again: " << again.Describe();
        ASSERT_EQ(SnapshotDifference(after, SnapshotServer(store.ServerFolder())), "") << context;
    }
    std::printf("[ faults   ] %d crash points, %d hot journals rolled back\n", crashes, recovered);
    // The change wrote its journal, the pages and synced both; a crash in
    // the middle left a journal that the next open rolled back.
    EXPECT_GE(crashes, 4);
    EXPECT_GE(recovered, 1);
}

// The N-th write or sync fails in `mode`, for N = 1, 2, ... until a run
// completes without meeting the fault.
void ExecuteFaultTest::SweepFailingCalls(const char* mode) {
    int failures = 0;
    for (long n = 1;; ++n) {
        ASSERT_LT(n, kMostCalls) << "the change never completed";
        ChildOutcome o = RunWithFault(mode, n);
        const std::string context =
            std::string(mode) + " at call " + std::to_string(n) + ": " + o.Describe();
        ASSERT_TRUE(o.exited) << context;
        const bool met = o.err.find("fault-vfs: ") != std::string::npos;
        if (!met) {
            ASSERT_EQ(o.status, 0) << context;
            ASSERT_EQ(SnapshotDifference(after, SnapshotServer(store.ServerFolder())), "")
                << context;
            break;
        }
        ++failures;
        EXPECT_EQ(o.status, 1) << context;
        EXPECT_NE(o.err.find("実行時エラー '"), std::string::npos) << context;
        EXPECT_EQ(o.err.find("MsgBox: 終了しました"), std::string::npos) << context;
        // Rolled back by the tool itself: no journal waits for the next open.
        EXPECT_FALSE(HasJournal(store.ServerFolder())) << context;
        EXPECT_EQ(SnapshotDifference(before, SnapshotServer(store.ServerFolder())), "") << context;
        ExpectSound(store.ServerFolder(), context);
        if (HasFailure()) return;
    }
    std::printf("[ faults   ] %s: %d failing writes or syncs\n", mode, failures);
    EXPECT_GE(failures, 4);
}

TEST_F(ExecuteFaultTest, IoErrorAtAnyWriteIsReportedAndRolledBack) {
    SweepFailingCalls("ioerr");
}

TEST_F(ExecuteFaultTest, FullDiskAtAnyWriteIsReportedAndRolledBack) {
    SweepFailingCalls("full");
}

// The N-th file-lock call (taking or releasing a lock) fails, for N = 1,
// 2, ... until a run completes without meeting the fault. A run reports
// completion exactly when the store holds the change: a lock error after
// the commit point (the journal deleted, the lock being released) leaves a
// durable change that is reported as done, never as a failure; any earlier
// one is reported and leaves the store as before.
TEST_F(ExecuteFaultTest, LockErrorAtAnyCallEndsAsReportedCompletedOrUnchanged) {
    int failures = 0;
    int completedDespiteFault = 0;
    for (long n = 1;; ++n) {
        ASSERT_LT(n, kMostCalls) << "the change never completed";
        ChildOutcome o = RunWithFault("lock", n);
        const std::string context = "lock error at call " + std::to_string(n) + ": " + o.Describe();
        ASSERT_TRUE(o.exited) << context;
        const bool met = o.err.find("fault-vfs: ") != std::string::npos;
        const ServerSnapshot now = SnapshotServer(store.ServerFolder());
        ExpectSound(store.ServerFolder(), context);
        EXPECT_FALSE(HasJournal(store.ServerFolder())) << context;
        if (!met) {
            ASSERT_EQ(o.status, 0) << context;
            ASSERT_EQ(SnapshotDifference(after, now), "") << context;
            break;
        }
        ++failures;
        const bool completed = o.err.find("MsgBox: 終了しました") != std::string::npos;
        if (o.status == 0) {
            EXPECT_TRUE(completed) << context;
            EXPECT_EQ(SnapshotDifference(after, now), "") << context;
            ++completedDespiteFault;
        } else {
            EXPECT_EQ(o.status, 1) << context;
            EXPECT_FALSE(completed) << context;
            EXPECT_NE(o.err.find("実行時エラー '"), std::string::npos) << context;
            EXPECT_EQ(SnapshotDifference(before, now), "") << context;
        }
        if (HasFailure()) return;
    }
    std::printf("[ faults   ] lock: %d failing lock calls, %d runs completed all the same\n",
                failures, completedDespiteFault);
    EXPECT_GE(failures, 4);
    // The lock released after the journal is deleted is among them.
    EXPECT_GE(completedDespiteFault, 1);
}

TEST_F(ExecuteFaultTest, CrashWhileAFailedChangeIsUndoneLeavesTheStoreAsBefore) {
    const std::string inspected = store.Path("inspected");
    int crashes = 0;
    for (long n = 1;; ++n) {
        ASSERT_LT(n, kMostCalls) << "the change never completed";
        bool met = false;
        // The I/O error at call n, then the end of the process one, two or
        // three writes or syncs later, while the tool rolls the change back.
        for (long later = 1; later <= 3; ++later) {
            store.Fresh();
            ChildOutcome o =
                RunChild(ExecutePathChild(), {},
                         store.Env({{"RIVO_TEST_VFS_MODE", "ioerr"},
                                    {"RIVO_TEST_VFS_AT", std::to_string(n)},
                                    {"RIVO_TEST_VFS_CRASH_AFTER", std::to_string(later)}}),
                         kRunLimit);
            const std::string context = "I/O error at call " + std::to_string(n) + ", crash " +
                                        std::to_string(later) + " calls later: " + o.Describe();
            ASSERT_TRUE(o.exited) << context;
            met = o.err.find("fault-vfs: I/O error") != std::string::npos;
            if (!met) break;
            if (o.status == kFaultCrashStatus) {
                ++crashes;
            } else {
                ASSERT_EQ(o.status, 1) << context;
            }
            fs::remove_all(inspected);
            fs::copy(store.ServerFolder(), inspected);
            ASSERT_EQ(SnapshotDifference(before, SnapshotServer(inspected)), "") << context;
            ExpectSound(inspected, context);
        }
        if (!met) break;
    }
    std::printf("[ faults   ] %d crashes while a failed change was undone\n", crashes);
    EXPECT_GE(crashes, 1);
}

// A process of its own that takes the write lock of a database file and
// keeps it until told to let go.
class LockHolder {
  public:
    LockHolder(const std::string& file, const char* begin) {
        int toParent[2];
        int toChild[2];
        if (pipe(toParent) != 0 || pipe(toChild) != 0) throw std::runtime_error("pipe");
        pid_ = fork();
        if (pid_ == 0) {
            close(toParent[0]);
            close(toChild[1]);
            sqlite3* db = nullptr;
            char status = 'F';
            if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK &&
                sqlite3_exec(db, begin, nullptr, nullptr, nullptr) == SQLITE_OK) {
                status = 'L';
            }
            ssize_t w = write(toParent[1], &status, 1);
            char c;
            ssize_t r = read(toChild[0], &c, 1);  // until told, or the parent is gone
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
            sqlite3_close(db);
            _exit(w == 1 && r >= 0 && status == 'L' ? 0 : 1);
        }
        close(toParent[1]);
        close(toChild[0]);
        release_ = toChild[1];
        char status = 'F';
        locked_ = read(toParent[0], &status, 1) == 1 && status == 'L';
        close(toParent[0]);
    }
    ~LockHolder() {
        Release();
        if (pid_ > 0) waitpid(pid_, nullptr, 0);
    }
    bool Locked() const { return locked_; }
    // Lets the lock go and waits until the holder has ended.
    bool Release() {
        if (release_ < 0) return true;
        char c = 'R';
        ssize_t w = write(release_, &c, 1);
        close(release_);
        release_ = -1;
        int status = 0;
        pid_t r = waitpid(pid_, &status, 0);
        pid_ = -1;
        return w == 1 && r > 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }

  private:
    pid_t pid_ = -1;
    int release_ = -1;
    bool locked_ = false;
};

std::vector<std::string> ReadLines(const std::string& file) {
    std::vector<std::string> lines;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

size_t CountContaining(const std::vector<std::string>& lines, const std::string& part) {
    size_t n = 0;
    for (const auto& l : lines) n += l.find(part) != std::string::npos;
    return n;
}

// How another process holds MSTORI while the tool executes, and the step of
// the tool (its trace line) that must wait for it.
struct LockCase {
    const char* name;
    const char* hold;     // run by the other process, kept until released
    const char* waitsAt;  // the tool's trace line that meets the lock
};

void PrintTo(const LockCase& c, std::ostream* os) {
    *os << c.name;
}

class LockedStoreMasterTest : public ExecuteFaultTest,
                              public ::testing::WithParamInterface<LockCase> {};

TEST_P(LockedStoreMasterTest, IsWaitedForAndChangedOnce) {
    store.Fresh();
    fs::remove(store.TraceFile());
    LockHolder holder(store.Path("MSSQL/POS01/MSTORI.db"), GetParam().hold);
    ASSERT_TRUE(holder.Locked());

    Child tool(ExecutePathChild(), {}, store.Env());
    // The tool reaches the step that needs the lock while it is held...
    const auto deadline = std::chrono::steady_clock::now() + kRunLimit;
    while (CountContaining(ReadLines(store.TraceFile()), GetParam().waitsAt) == 0) {
        ASSERT_TRUE(tool.Running()) << tool.Wait(0ms).Describe();
        ASSERT_LT(std::chrono::steady_clock::now(), deadline);
        std::this_thread::sleep_for(5ms);
    }
    // ...and waits there instead of failing: a tool that did not wait would
    // have ended in a few milliseconds.
    std::this_thread::sleep_for(500ms);
    EXPECT_TRUE(tool.Running());
    ASSERT_TRUE(holder.Release());

    ChildOutcome o = tool.Wait(kRunLimit);
    ASSERT_EQ(o.status, 0) << o.Describe();
    EXPECT_NE(o.err.find("MsgBox: 終了しました"), std::string::npos) << o.Describe();
    EXPECT_EQ(SnapshotDifference(after, SnapshotServer(store.ServerFolder())), "");
    ExpectSound(store.ServerFolder(), "after the lock");
    const std::vector<std::string> trace = ReadLines(store.TraceFile());
    EXPECT_EQ(CountContaining(trace, "BeginTrans"), 1u);
    EXPECT_EQ(CountContaining(trace, "CommitTrans"), 1u);
    EXPECT_EQ(CountContaining(trace, "RollbackTrans"), 0u);
    EXPECT_EQ(CountContaining(trace, "Update mstori.dbo.mtmise"), 2u);
}

INSTANTIATE_TEST_SUITE_P(
    Holders, LockedStoreMasterTest,
    ::testing::Values(
        // A writer: the tool's first UPDATE waits for the write lock.
        LockCase{"Writer", "BEGIN IMMEDIATE", "Update mstori.dbo.mtmise"},
        // A reader in a long read transaction: the tool's commit waits until
        // the reader is done.
        LockCase{"Reader", "BEGIN; SELECT count(*) FROM MTMISE", "CommitTrans"}),
    [](const ::testing::TestParamInfo<LockCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace rivo::test
