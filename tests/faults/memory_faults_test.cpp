// The whole tool under memory exhaustion: execute_path_child (start-up, the
// two choices and the execute button, every box answered) run on a fresh
// copy of the fault store with one allocation made to fail, for every
// allocation of a clean run, and with every allocation failing from the
// N-th on. Each run must end in time (no wait on a lock the process holds
// itself), with a report that matches the store:
//   - status 0: the change is in the store and completion was shown (the
//     box, or its text on standard error when even the box failed);
//   - status 1: the run-time error 7 was reported and the store is as
//     before;
// and nothing on standard error in English (no "terminate ... bad_alloc").
//
// The sweep of single failures runs in four slices of its own (tests
// Slices/OneFailedAllocation.IsReportedAsTheStoreHoldsIt/0..3). Under the
// sanitizers each run takes several times longer: the build with RIVO_SANITIZE
// runs every kStride-th allocation instead of each.
#include <gtest/gtest.h>

#include <chrono>
#include <sstream>
#include <string>

#include "faults/child_run.h"
#include "faults/fault_store.h"
#include "faults/store_snapshot.h"

namespace rivo::test {
namespace {

using namespace std::chrono_literals;

// A run waits on nothing but itself: anything longer is a hang.
constexpr auto kRunLimit = 20s;

#ifdef RIVO_TEST_SANITIZED
constexpr long kStride = 7;
#else
constexpr long kStride = 1;
#endif

// The allocations of a clean run: its standard error ends with
// "Allocations: <count>".
long CountOf(const ChildOutcome& o) {
    const size_t at = o.err.rfind("Allocations: ");
    if (at == std::string::npos) return -1;
    return std::stol(o.err.substr(at + 13));
}

// The lines of standard error that are neither a box's text for the parent
// nor the count, and hold no character beyond ASCII: the run time's or a
// library's English.
std::string EnglishLines(const std::string& err) {
    std::istringstream in(err);
    std::string english;
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("MsgBox: ", 0) == 0 || line.rfind("Allocations: ", 0) == 0) continue;
        bool ascii = true;
        for (unsigned char c : line) ascii = ascii && c < 0x80;
        if (ascii && line.find_first_not_of(" \r") != std::string::npos) english += line + "\n";
    }
    return english;
}

class MemoryFaultTest : public ::testing::Test {
  protected:
    void SetUp() override {
        store.Fresh();
        before = SnapshotServer(store.ServerFolder());
        ChildOutcome clean = Run(0, false);
        ASSERT_EQ(clean.status, 0) << clean.Describe();
        ASSERT_EQ(EnglishLines(clean.err), "") << clean.Describe();
        total = CountOf(clean);
        ASSERT_GT(total, 0) << clean.Describe();
        after = SnapshotServer(store.ServerFolder());
        ASSERT_NE(SnapshotDifference(before, after), "");
    }

    ChildOutcome Run(long at, bool persistent) {
        store.Fresh();
        return RunChild(ExecutePathChild(), {},
                        store.Env({{"RIVO_TEST_FAIL_ALLOCATION", std::to_string(at)},
                                   {"RIVO_TEST_FAIL_ALLOCATION_ON", persistent ? "1" : "0"}}),
                        kRunLimit);
    }

    // The outcome of one run against the store it left; "" when they agree.
    std::string Disagreement(const ChildOutcome& o) {
        std::string english = EnglishLines(o.err);
        if (!english.empty()) return "English on standard error:\n" + english;
        if (!o.exited) return "did not end by itself";
        const ServerSnapshot now = SnapshotServer(store.ServerFolder());
        if (o.status == 0) {
            if (o.err.find("終了しました") == std::string::npos) return "completion not shown";
            const std::string d = SnapshotDifference(after, now);
            return d.empty() ? "" : "completed, but the store lacks the change:\n" + d;
        }
        const std::string d = SnapshotDifference(before, now);
        if (!d.empty()) return "not completed, but the store changed:\n" + d;
        if (o.err.find("終了しました") != std::string::npos) return "completion shown";
        if (o.status != 1) return "neither completed nor a run-time error";
        return o.err.find("実行時エラー '7':") != std::string::npos
                   ? ""
                   : "a run-time error other than 7 (memory)";
    }

    FaultStore store;
    ServerSnapshot before;
    ServerSnapshot after;
    long total = 0;
};

// The sweep in interleaved slices, each a test of its own that stays well
// inside the time-out of one test: slice k runs N = 1 + k, 1 + k + kSlices...
constexpr long kSlices = 4;

class OneFailedAllocation : public MemoryFaultTest, public ::testing::WithParamInterface<long> {};

TEST_P(OneFailedAllocation, IsReportedAsTheStoreHoldsIt) {
    int reported = 0;
    for (long n = 1 + GetParam() * kStride; n <= total; n += kSlices * kStride) {
        ChildOutcome o = Run(n, false);
        const std::string fault = Disagreement(o);
        EXPECT_EQ(fault, "") << "allocation " << n << " of " << total
                             << " failed: " << o.Describe();
        if (o.status != 0) ++reported;
    }
    // The seam reached the window's own allocations.
    EXPECT_GT(reported, 0);
}

INSTANTIATE_TEST_SUITE_P(Slices, OneFailedAllocation, ::testing::Range(0L, kSlices));

TEST_F(MemoryFaultTest, PersistentExhaustionEndsWithTheJapaneseReport) {
    // From the first allocation on, then from points spread over the run.
    for (long n = 1; n <= total; n += n < 64 ? 1 : total / 97 + 1) {
        ChildOutcome o = Run(n, true);
        const std::string fault = Disagreement(o);
        EXPECT_EQ(fault, "") << "every allocation from " << n << " of " << total
                             << " failed: " << o.Describe();
    }
}

}  // namespace
}  // namespace rivo::test
