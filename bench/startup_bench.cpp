// Start-up: whole processes timed from their start to the end that follows
// the first paint of their window, on the offscreen platform. rivo's own
// start-up on the demo store (startup_rivo_window) is run beside two floors:
// the same window written out by hand in plain Qt (startup_same_window), the
// goal's measure, and a bare Qt window of the same size with one Japanese
// label (startup_bare_window), kept for information. The three run in turn,
// one round after another, each round in a different order, after a few
// runs of each that warm the file caches. Each run gives its wall-clock
// time, its CPU time (user and system, from wait4) and its peak resident
// memory (ru_maxrss); the CPU time is compared round by round.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench_drive.h"
#include "demo_store.h"
#include "process_runs.h"
#include "ratio_reporter.h"

namespace rivo::bench {
namespace {

// Runs the programs `warmups` times each unmeasured, then `runs` times each,
// the order rotating from run to run so that none always follows another.
void RunInTurn(const std::vector<std::vector<std::string>>& programs, int warmups, int runs,
               std::vector<ProcessSamples>& samples) {
    ProcessSamples ignored;
    for (int i = 0; i < warmups; ++i) {
        for (const auto& argv : programs) RunProcess(argv, ignored);
    }
    samples.assign(programs.size(), ProcessSamples{});
    for (int i = 0; i < runs; ++i) {
        for (size_t k = 0; k < programs.size(); ++k) {
            const size_t p = (k + static_cast<size_t>(i)) % programs.size();
            RunProcess(programs[p], samples[p]);
        }
    }
}

}  // namespace
}  // namespace rivo::bench

int main() {
    using namespace rivo::bench;
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    BenchDriveC drive;
    rivo::demo::MakeDemoStore(drive.Root());
    // Qt's own runtime folder, private to the run (both windows use it).
    const std::filesystem::path runtime =
        drive.Root().parent_path() / (drive.Root().filename().string() + "-runtime");
    std::filesystem::create_directories(runtime);
    std::filesystem::permissions(runtime, std::filesystem::perms::owner_all);
    setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);

    // On a shared virtual machine single runs spread by a quarter and more;
    // a hundred rounds judge a goal of 10 % to about 2 %.
    const int runs = CountFromEnvironment("RIVO_BENCH_STARTUP_RUNS", 100);
    const int warmups = 3;
    std::vector<ProcessSamples> samples;
    RunInTurn({{RIVO_RIVO_WINDOW}, {RIVO_SAME_WINDOW}, {RIVO_BARE_WINDOW}}, warmups, runs, samples);
    const ProcessSamples& rivo = samples[0];
    const ProcessSamples& same = samples[1];
    const ProcessSamples& bare = samples[2];
    std::printf("%d runs of each after %d warm-up runs, QT_QPA_PLATFORM=offscreen\n", runs,
                warmups);
    PrintProcessSamples("rivo", rivo);
    PrintProcessSamples("same", same);
    PrintProcessSamples("bare", bare);
    EmitProcessRows(
        "Start-up to first paint, against the same window by hand (median of the"
        " rounds' ratios)",
        1.10, "Start-up peak memory against the same window, RSS (median)", 1.10, rivo, same);
    EmitProcessRows("Start-up to first paint, against a bare window (median of the rounds' ratios)",
                    1.15, "Start-up peak memory against a bare window, RSS (median)", 1.2, rivo,
                    bare);
    std::filesystem::remove_all(runtime);
    return 0;
}
