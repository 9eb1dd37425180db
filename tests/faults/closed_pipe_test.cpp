// A closed standard error: the real program started as `rivo 2>&1 | true`
// leaves it once `true` has ended. Writing to it must not end the process
// (SIGPIPE): the report of a start-up error, or the window system's first
// warning, is dropped and the message box or the window still shows and
// waits for the user. The same start with standard error in a file shows
// that the write was made by then.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <fstream>
#include <map>
#include <ostream>
#include <string>
#include <thread>

#include "faults/child_run.h"
#include "faults/fault_store.h"

namespace rivo::test {
namespace {

#ifdef RIVO_GUI_BINARY

using namespace std::chrono_literals;

// Long enough for the start-up to reach its box or window on a busy machine.
constexpr auto kShowLimit = 8s;

struct ClosedPipeCase {
    const char* name;
    // What the start writes to standard error before it waits.
    const char* written;
    std::map<std::string, std::string> env;
    bool brokenDatabase;
};

void PrintTo(const ClosedPipeCase& c, std::ostream* os) {
    *os << c.name;
}

class ClosedPipeTest : public ::testing::TestWithParam<ClosedPipeCase> {};

TEST_P(ClosedPipeTest, TheProcessOutlivesTheWriteAndWaitsAtItsWindow) {
    const ClosedPipeCase& c = GetParam();
    FaultStore store;
    store.Fresh();
    if (c.brokenDatabase) {
        std::ofstream(store.Path("MSSQL/POS01/MSKYAK.db"), std::ios::trunc)
            << std::string(4096, 'x');
    }
    auto env = [&](const char* lock) {
        std::map<std::string, std::string> extra = c.env;
        extra["QT_QPA_PLATFORM"] = "offscreen";
        extra["RIVO_LOCK_FILE"] = store.Path(lock);
        return store.Env(extra);
    };
    Child piped(RIVO_GUI_BINARY, {}, env("piped.lock"), ChildOutput::ClosedPipe);
    Child filed(RIVO_GUI_BINARY, {}, env("filed.lock"));
    std::this_thread::sleep_for(kShowLimit);
    const bool pipedRuns = piped.Running();
    const bool filedRuns = filed.Running();
    ChildOutcome p = piped.Wait(0ms);
    ChildOutcome f = filed.Wait(0ms);
    EXPECT_TRUE(filedRuns) << f.Describe();
    EXPECT_NE(f.err.find(c.written), std::string::npos) << f.Describe();
    EXPECT_TRUE(pipedRuns) << p.Describe();
}

INSTANTIATE_TEST_SUITE_P(
    Starts, ClosedPipeTest,
    ::testing::Values(ClosedPipeCase{"StartUpError", "実行時エラー '", {}, true},
                      ClosedPipeCase{"WindowSystemWarning",
                                     "XDG_RUNTIME_DIR",
                                     {{"XDG_RUNTIME_DIR", Child::kUnset}},
                                     false}),
    [](const auto& info) { return std::string(info.param.name); });

#endif

}  // namespace
}  // namespace rivo::test
