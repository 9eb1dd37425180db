// Start-up: whole processes timed from their start to the end that follows
// the first paint of their window, on the offscreen platform. rivo's own
// start-up on the demo store (startup_rivo_window) is run beside a bare Qt
// window of the same size with one Japanese label (startup_bare_window),
// alternately, after a few runs of each that warm the file caches. Each run
// gives its wall-clock time, its CPU time (user and system, from wait4) and
// its peak resident memory (ru_maxrss).
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench_drive.h"
#include "demo_store.h"
#include "ratio_reporter.h"

namespace rivo::bench {
namespace {

struct Sample {
    double wall = 0;    // seconds
    double cpu = 0;     // seconds
    double memory = 0;  // bytes
};

struct Samples {
    std::vector<double> wall;
    std::vector<double> cpu;
    std::vector<double> memory;
    void Add(const Sample& s) {
        wall.push_back(s.wall);
        cpu.push_back(s.cpu);
        memory.push_back(s.memory);
    }
};

double Seconds(const timeval& t) {
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
}

double Mean(const std::vector<double>& v) {
    double sum = 0;
    for (double x : v) sum += x;
    return v.empty() ? 0 : sum / static_cast<double>(v.size());
}

Sample RunOnce(const char* program) {
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid < 0) {
        std::perror("fork");
        std::exit(1);
    }
    if (pid == 0) {
        execl(program, program, static_cast<char*>(nullptr));
        std::perror(program);
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid) {
        std::perror("wait4");
        std::exit(1);
    }
    const auto end = std::chrono::steady_clock::now();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "%s ended with status %d\n", program,
                     WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
        std::exit(1);
    }
    Sample s;
    s.wall = std::chrono::duration<double>(end - start).count();
    s.cpu = Seconds(usage.ru_utime) + Seconds(usage.ru_stime);
    s.memory = static_cast<double>(usage.ru_maxrss) * 1024.0;
    return s;
}

void Print(const char* name, const Samples& s) {
    std::printf(
        "%-6s mean wall %.1f ms, mean CPU %.1f ms, mean peak RSS %.1f MiB"
        " (median wall %.1f ms, CPU %.1f ms, RSS %.1f MiB)\n",
        name, Mean(s.wall) * 1e3, Mean(s.cpu) * 1e3, Mean(s.memory) / 1048576.0,
        Median(s.wall) * 1e3, Median(s.cpu) * 1e3, Median(s.memory) / 1048576.0);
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

    const int runs = CountFromEnvironment("RIVO_BENCH_STARTUP_RUNS", 30);
    const int warmups = 3;
    for (int i = 0; i < warmups; ++i) {
        RunOnce(RIVO_BARE_WINDOW);
        RunOnce(RIVO_RIVO_WINDOW);
    }
    Samples bare;
    Samples rivo;
    for (int i = 0; i < runs; ++i) {
        // Alternate which one goes first, so neither always follows the other.
        if (i % 2 == 0) {
            bare.Add(RunOnce(RIVO_BARE_WINDOW));
            rivo.Add(RunOnce(RIVO_RIVO_WINDOW));
        } else {
            rivo.Add(RunOnce(RIVO_RIVO_WINDOW));
            bare.Add(RunOnce(RIVO_BARE_WINDOW));
        }
    }
    std::printf("%d runs of each after %d warm-up runs, QT_QPA_PLATFORM=offscreen\n", runs,
                warmups);
    Print("rivo", rivo);
    Print("bare", bare);

    RatioRow time;
    time.name = "Start-up to first paint (mean)";
    time.rivo = Mean(rivo.cpu);
    time.floor = Mean(bare.cpu);
    time.rivoWall = Mean(rivo.wall);
    time.floorWall = Mean(bare.wall);
    time.goal = 1.15;
    time.spread = RelativeSpread(rivo.cpu) + " / " + RelativeSpread(bare.cpu);
    time.samples = static_cast<size_t>(runs);

    RatioRow memory;
    memory.name = "Start-up peak memory, RSS (mean)";
    memory.unit = "bytes";
    memory.rivo = Mean(rivo.memory);
    memory.floor = Mean(bare.memory);
    memory.goal = 1.2;
    memory.spread = RelativeSpread(rivo.memory) + " / " + RelativeSpread(bare.memory);
    memory.samples = static_cast<size_t>(runs);
    EmitRows({time, memory});
    std::filesystem::remove_all(runtime);
    return 0;
}
