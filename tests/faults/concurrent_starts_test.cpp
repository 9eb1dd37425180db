// Concurrent starts: twenty copies of the real program started at once on
// the same store (the Qt window on the offscreen platform). Exactly one of
// them starts up and keeps its window open; the other nineteen end at once
// with status 3, print nothing and touch no database, and so does a start
// while the window is open. So it is with a lock file that cannot be used
// (its folder missing, the path a folder) and with XDG_RUNTIME_DIR naming a
// folder that is made only after the first start: the test of a previous
// instance never switches itself off.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "faults/child_run.h"
#include "faults/fault_store.h"

namespace rivo::test {
namespace {

#ifdef RIVO_GUI_BINARY

namespace fs = std::filesystem;
using namespace std::chrono_literals;

size_t TraceLinesContaining(const std::string& file, const std::string& part) {
    std::ifstream in(file);
    size_t n = 0;
    for (std::string line; std::getline(in, line);) n += line.find(part) != std::string::npos;
    return n;
}

// Where the lock file is, below the store's folder ("" for the store's own,
// nullptr for none chosen: the default files, with XDG_RUNTIME_DIR naming a
// folder that is missing at first).
struct LockFileCase {
    const char* name;
    const char* lockFile;
};

void PrintTo(const LockFileCase& c, std::ostream* os) {
    *os << c.name;
}

class ConcurrentStartsTest : public ::testing::TestWithParam<LockFileCase> {};

TEST_P(ConcurrentStartsTest, OneWindowOpensAndTheOthersEndSilentlyWithStatus3) {
    constexpr int kStarts = 20;
    FaultStore store;
    store.Fresh();
    fs::remove(store.TraceFile());
    std::map<std::string, std::string> extra{{"QT_QPA_PLATFORM", "offscreen"}};
    const std::string runtime = store.Path("run");
    fs::remove_all(runtime);
    if (GetParam().lockFile == nullptr) {
        extra["RIVO_LOCK_FILE"] = "";
        extra["XDG_RUNTIME_DIR"] = runtime;
    } else if (*GetParam().lockFile != '\0') {
        fs::create_directories(store.Path("a folder"));
        extra["RIVO_LOCK_FILE"] = store.Path(GetParam().lockFile);
    }
    const auto env = store.Env(extra);

    std::vector<std::unique_ptr<Child>> starts;
    for (int i = 0; i < kStarts; ++i) {
        starts.push_back(std::make_unique<Child>(RIVO_GUI_BINARY, std::vector<std::string>{}, env));
    }

    // Bounded: the refused starts end at once, the one that runs reads the
    // store master as the last database step of its start-up.
    const auto deadline = std::chrono::steady_clock::now() + 60s;
    auto running = [&] {
        int n = 0;
        for (auto& c : starts) n += c->Running();
        return n;
    };
    while ((running() > 1 || TraceLinesContaining(store.TraceFile(), "MTMISE") == 0) &&
           std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(10ms);
    }

    Child* window = nullptr;
    int refused = 0;
    for (auto& c : starts) {
        if (c->Running()) {
            EXPECT_EQ(window, nullptr) << "more than one start kept running";
            window = c.get();
            continue;
        }
        ChildOutcome o = c->Wait(0ms);
        EXPECT_TRUE(o.exited && o.status == 3) << o.Describe();
        EXPECT_EQ(o.out, "") << o.Describe();
        EXPECT_EQ(o.err, "") << o.Describe();
        ++refused;
    }
    ASSERT_NE(window, nullptr) << "no start kept its window open";
    EXPECT_EQ(refused, kStarts - 1);
    // Only the one that runs connected: one headquarters check, one read of
    // the store master.
    EXPECT_EQ(TraceLinesContaining(store.TraceFile(), "MHSCTB"), 1u);
    EXPECT_EQ(TraceLinesContaining(store.TraceFile(), "MTMISE"), 1u);

    // A start while the window is open ends the same way, also once the
    // window system has made the runtime folder that was missing.
    if (GetParam().lockFile == nullptr && !fs::exists(runtime)) {
        fs::create_directory(runtime);
        fs::permissions(runtime, fs::perms::owner_all);
    }
    ChildOutcome later = RunChild(RIVO_GUI_BINARY, {}, env, 30s);
    EXPECT_TRUE(later.exited && later.status == 3) << later.Describe();

    // Still open: it ends only when told to.
    window->Signal(SIGTERM);
    ChildOutcome o = window->Wait(30s);
    EXPECT_EQ(o.signal, SIGTERM) << o.Describe();
}

INSTANTIATE_TEST_SUITE_P(LockFiles, ConcurrentStartsTest,
                         testing::Values(LockFileCase{"OwnLockFile", ""},
                                         LockFileCase{"FolderMissing", "missing/rivo.lock"},
                                         LockFileCase{"PathIsAFolder", "a folder"},
                                         LockFileCase{"RuntimeFolderMissing", nullptr}),
                         [](const testing::TestParamInfo<LockFileCase>& info) {
                             return std::string(info.param.name);
                         });

#endif

}  // namespace
}  // namespace rivo::test
