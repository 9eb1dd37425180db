// Start-up: whole processes timed from their start to the end that follows
// the first paint of their window, on the offscreen platform. rivo's own
// start-up on the demo store (startup_rivo_window) is run beside a bare Qt
// window of the same size with one Japanese label (startup_bare_window),
// alternately, after a few runs of each that warm the file caches. Each run
// gives its wall-clock time, its CPU time (user and system, from wait4) and
// its peak resident memory (ru_maxrss).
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
namespace {}  // namespace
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

    const int runs = CountFromEnvironment("RIVO_BENCH_STARTUP_RUNS", 30);
    const int warmups = 3;
    ProcessSamples bare, rivo;
    RunAlternately({RIVO_RIVO_WINDOW}, {RIVO_BARE_WINDOW}, warmups, runs, rivo, bare);
    std::printf("%d runs of each after %d warm-up runs, QT_QPA_PLATFORM=offscreen\n", runs,
                warmups);
    PrintProcessSamples("rivo", rivo);
    PrintProcessSamples("bare", bare);
    EmitProcessRows("Start-up to first paint (mean)", 1.15, "Start-up peak memory, RSS (mean)", 1.2,
                    rivo, bare);
    std::filesystem::remove_all(runtime);
    return 0;
}
