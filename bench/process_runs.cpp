// Child processes timed from outside for the start-up benchmarks.
#include "process_runs.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "ratio_reporter.h"

namespace rivo::bench {

namespace {

double Seconds(const timeval& t) {
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
}

double Mean(const std::vector<double>& v) {
    double sum = 0;
    for (double x : v) sum += x;
    return v.empty() ? 0 : sum / static_cast<double>(v.size());
}

}  // namespace

void RunProcess(const std::vector<std::string>& argv, ProcessSamples& into) {
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid < 0) {
        std::perror("fork");
        std::exit(1);
    }
    if (pid == 0) {
        execv(args[0], args.data());
        std::perror(args[0]);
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
        std::fprintf(stderr, "%s ended with status %d\n", args[0],
                     WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
        std::exit(1);
    }
    into.wall.push_back(std::chrono::duration<double>(end - start).count());
    into.cpu.push_back(Seconds(usage.ru_utime) + Seconds(usage.ru_stime));
    into.memory.push_back(static_cast<double>(usage.ru_maxrss) * 1024.0);
}

void RunAlternately(const std::vector<std::string>& rivo, const std::vector<std::string>& floor,
                    int warmups, int runs, ProcessSamples& rivoSamples,
                    ProcessSamples& floorSamples) {
    ProcessSamples ignored;
    for (int i = 0; i < warmups; ++i) {
        RunProcess(floor, ignored);
        RunProcess(rivo, ignored);
    }
    for (int i = 0; i < runs; ++i) {
        if (i % 2 == 0) {
            RunProcess(floor, floorSamples);
            RunProcess(rivo, rivoSamples);
        } else {
            RunProcess(rivo, rivoSamples);
            RunProcess(floor, floorSamples);
        }
    }
}

void PrintProcessSamples(const char* name, const ProcessSamples& s) {
    std::printf(
        "%-8s mean wall %.1f ms, mean CPU %.1f ms, mean peak RSS %.1f MiB"
        " (median wall %.1f ms, CPU %.1f ms, RSS %.1f MiB)\n",
        name, Mean(s.wall) * 1e3, Mean(s.cpu) * 1e3, Mean(s.memory) / 1048576.0,
        Median(s.wall) * 1e3, Median(s.cpu) * 1e3, Median(s.memory) / 1048576.0);
}

void EmitProcessRows(const std::string& timeName, double timeGoal, const std::string& memoryName,
                     double memoryGoal, const ProcessSamples& rivo, const ProcessSamples& floor) {
    RatioRow time;
    time.name = timeName;
    time.rivo = Median(rivo.cpu);
    time.floor = Median(floor.cpu);
    time.rivoWall = Median(rivo.wall);
    time.floorWall = Median(floor.wall);
    time.goal = timeGoal;
    std::vector<double> ratios;
    for (size_t i = 0; i < rivo.cpu.size() && i < floor.cpu.size(); ++i) {
        if (floor.cpu[i] > 0) ratios.push_back(rivo.cpu[i] / floor.cpu[i]);
    }
    time.ratio = Median(ratios);
    time.spread = RelativeSpread(rivo.cpu) + " / " + RelativeSpread(floor.cpu);
    time.samples = rivo.cpu.size();

    RatioRow memory;
    memory.name = memoryName;
    memory.unit = "bytes";
    memory.rivo = Median(rivo.memory);
    memory.floor = Median(floor.memory);
    memory.goal = memoryGoal;
    memory.spread = RelativeSpread(rivo.memory) + " / " + RelativeSpread(floor.memory);
    memory.samples = rivo.memory.size();
    EmitRows({time, memory});
}

}  // namespace rivo::bench
