// The whole tool with too few file descriptors: execute_path_child run under
// RLIMIT_NOFILE of 3, 4, 5, ... until runs complete. Every open that fails
// for want of a descriptor (drive C's root, a folder, a profile, a database
// file, a journal) is a run-time error, never a missing file: a run either
// completes with exactly the change of a clean run, or reports the run-time
// error and leaves the store as it was. It never refuses to start as though
// the installation, the version file or the profile were missing.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "faults/child_run.h"
#include "faults/fault_store.h"
#include "faults/store_snapshot.h"

namespace rivo::test {
namespace {

using namespace std::chrono_literals;

TEST(DescriptorLimitTest, TooFewDescriptorsAreReportedNeverTakenForMissingFiles) {
#ifdef __SANITIZE_ADDRESS__
    // The sanitizers' own checks need descriptors (a pipe to probe memory):
    // with none left they report and end the process themselves.
    GTEST_SKIP() << "the sanitizers need descriptors of their own";
#endif
    FaultStore store;
    store.Fresh();
    const ServerSnapshot before = SnapshotServer(store.ServerFolder());
    ChildOutcome clean = RunChild(ExecutePathChild(), {}, store.Env(), 60s);
    ASSERT_EQ(clean.status, 0) << clean.Describe();
    const ServerSnapshot after = SnapshotServer(store.ServerFolder());
    ASSERT_NE(SnapshotDifference(before, after), "");

    int completedInARow = 0;
    int reported = 0;
    for (int limit = 3; limit <= 256 && completedInARow < 8; ++limit) {
        const std::string context = "RLIMIT_NOFILE " + std::to_string(limit);
        store.Fresh();
        // The shell lowers the limit and becomes the tool.
        const ChildOutcome o = RunChild(
            "/bin/sh",
            {"-c", "ulimit -n \"$1\" && exec \"$0\"", ExecutePathChild(), std::to_string(limit)},
            store.Env(), 60s);
        ASSERT_TRUE(o.exited) << context << "\n" << o.Describe();
        // Below a few descriptors the system's loader cannot start the
        // program at all: no code of the tool ran.
        if (o.status == 127 &&
            o.err.find("error while loading shared libraries") != std::string::npos) {
            EXPECT_EQ(reported + completedInARow, 0) << context;
            EXPECT_EQ(SnapshotDifference(before, SnapshotServer(store.ServerFolder())), "");
            continue;
        }
        const ServerSnapshot now = SnapshotServer(store.ServerFolder());
        if (o.status == 0) {
            ++completedInARow;
            EXPECT_EQ(SnapshotDifference(after, now), "") << context;
            continue;
        }
        completedInARow = 0;
        ++reported;
        // Not a refusal (status 3 with the version, installation or
        // profile message): a run-time error, reported, the store as it was.
        EXPECT_EQ(o.status, 1) << context << "\n" << o.Describe();
        EXPECT_NE(o.err.find("実行時エラー '"), std::string::npos) << context << "\n"
                                                                   << o.Describe();
        EXPECT_EQ(SnapshotDifference(before, now), "") << context;
    }
    EXPECT_EQ(completedInARow, 8);
    EXPECT_GT(reported, 0);  // the sweep did reach limits too low to run
}

}  // namespace
}  // namespace rivo::test
