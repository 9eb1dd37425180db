// Start-up with a big profile: the demo store, once with its own profile and
// once with a profile of 100 MB whose keys come at its end (a section of
// filler keys before them), each start-up a process of its own (this
// program started again with --start-up <drive C>), alternately, after a
// few runs of each that warm the file caches. The start-up is the window's
// whole load step on a view without a screen, up to the point where the
// window would be shown. Each run gives its wall-clock time, its CPU time
// (user and system, from wait4) and its peak resident memory (ru_maxrss).
// Both profiles were last written an hour before the runs, as a store's
// profile is.
#include <fcntl.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/frm_rivo.h"
#include "bench_drive.h"
#include "demo_store.h"
#include "platform/shell.h"
#include "ratio_reporter.h"
#include "support/headless_view.h"

namespace rivo::bench {
namespace {

namespace fs = std::filesystem;

// A shell that answers every message box and ends the process for real.
class StartupShell : public Shell {
  public:
    MsgAnswer MsgBox(const std::u16string&, MsgButtons buttons, MsgIcon,
                     const std::u16string&) override {
        return buttons == MsgButtons::YesNo ? MsgAnswer::Yes : MsgAnswer::OK;
    }
    void DoEvents() override {}
    bool PrevInstance() override { return false; }
    void UnloadWindow() override {}
    [[noreturn]] void EndProcess(int status) override { _exit(status == 0 ? 10 : status); }
};

// The child: the load step on `drive`; status 0 when the window would show.
int StartUp(const char* drive) {
    setenv("RIVO_DRIVE_C", drive, 1);
    setenv("SESSIONNAME", "Console", 1);
    test::HeadlessView view;
    StartupShell shell;
    frm_RIVO form(view, shell);
    form.RunLoad();
    return 0;
}

struct Samples {
    std::vector<double> wall, cpu, memory;  // seconds, seconds, bytes
};

double Seconds(const timeval& t) {
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
}

double Mean(const std::vector<double>& v) {
    double sum = 0;
    for (double x : v) sum += x;
    return v.empty() ? 0 : sum / static_cast<double>(v.size());
}

void RunOnce(const fs::path& drive, Samples& samples) {
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid < 0) {
        std::perror("fork");
        std::exit(1);
    }
    if (pid == 0) {
        execl("/proc/self/exe", "rivo_profile_bench", "--start-up", drive.c_str(),
              static_cast<char*>(nullptr));
        std::perror("exec");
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
        std::fprintf(stderr, "start-up on %s ended with status %d\n", drive.c_str(),
                     WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
        std::exit(1);
    }
    samples.wall.push_back(std::chrono::duration<double>(end - start).count());
    samples.cpu.push_back(Seconds(usage.ru_utime) + Seconds(usage.ru_stime));
    samples.memory.push_back(static_cast<double>(usage.ru_maxrss) * 1024.0);
}

void Print(const char* name, const Samples& s) {
    std::printf(
        "%-8s mean wall %.1f ms, mean CPU %.1f ms, mean peak RSS %.1f MiB"
        " (median wall %.1f ms, CPU %.1f ms, RSS %.1f MiB)\n",
        name, Mean(s.wall) * 1e3, Mean(s.cpu) * 1e3, Mean(s.memory) / 1048576.0,
        Median(s.wall) * 1e3, Median(s.cpu) * 1e3, Median(s.memory) / 1048576.0);
}

// Sets a file's times an hour back.
void AgeFile(const fs::path& file) {
    const timespec past[2] = {{time(nullptr) - 3600, 0}, {time(nullptr) - 3600, 0}};
    utimensat(AT_FDCWD, file.c_str(), past, 0);
}

// The demo store's profile behind `megabytes` MB of a section of other keys.
void MakeBigProfile(const fs::path& profile, size_t megabytes) {
    std::ifstream in(profile, std::ios::binary);
    const std::string own((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    std::ofstream out(profile, std::ios::binary | std::ios::trunc);
    out << "[Filler]\r\n";
    std::string line;
    size_t written = 0;
    for (size_t i = 0; written < megabytes << 20; ++i) {
        line = "Key" + std::to_string(i) + "=a value that the tool never reads, number " +
               std::to_string(i) + "\r\n";
        out << line;
        written += line.size();
    }
    out << own;
}

}  // namespace
}  // namespace rivo::bench

int main(int argc, char** argv) {
    using namespace rivo::bench;
    if (argc == 3 && std::strcmp(argv[1], "--start-up") == 0) return StartUp(argv[2]);

    BenchDriveC demoDrive;
    rivo::demo::MakeDemoStore(demoDrive.Root());
    BenchDriveC bigDrive;
    rivo::demo::MakeDemoStore(bigDrive.Root());
    const size_t megabytes =
        static_cast<size_t>(CountFromEnvironment("RIVO_BENCH_PROFILE_MB", 100));
    MakeBigProfile(bigDrive.Root() / "TAWIN" / "TRVA.ini", megabytes);
    for (const BenchDriveC* drive : {&demoDrive, &bigDrive}) {
        AgeFile(drive->Root() / "TAWIN" / "TRVA.ini");
        AgeFile(drive->Root() / "TRVAH" / "VERSION.ini");
    }

    const int runs = CountFromEnvironment("RIVO_BENCH_PROFILE_RUNS", 10);
    const int warmups = 2;
    Samples demo, big;
    for (int i = 0; i < warmups; ++i) {
        RunOnce(demoDrive.Root(), demo);
        RunOnce(bigDrive.Root(), big);
    }
    demo = {};
    big = {};
    for (int i = 0; i < runs; ++i) {
        // Alternate which one goes first, so neither always follows the other.
        if (i % 2 == 0) {
            RunOnce(demoDrive.Root(), demo);
            RunOnce(bigDrive.Root(), big);
        } else {
            RunOnce(bigDrive.Root(), big);
            RunOnce(demoDrive.Root(), demo);
        }
    }
    std::printf("%d runs of each after %d warm-up runs; big profile %zu MB\n", runs, warmups,
                megabytes);
    Print("big", big);
    Print("demo", demo);

    // Reading 100 MB once is the least a start-up can do with such a
    // profile; the goal allows that and little else.
    RatioRow time;
    time.name = "Start-up with a " + std::to_string(megabytes) +
                " MB profile, keys at its end, against the demo profile (mean)";
    time.rivo = Mean(big.cpu);
    time.floor = Mean(demo.cpu);
    time.rivoWall = Mean(big.wall);
    time.floorWall = Mean(demo.wall);
    time.goal = 40;
    time.spread = RelativeSpread(big.cpu) + " / " + RelativeSpread(demo.cpu);
    time.samples = static_cast<size_t>(runs);

    RatioRow memory;
    memory.name = "Start-up peak memory with that profile, RSS (mean)";
    memory.unit = "bytes";
    memory.rivo = Mean(big.memory);
    memory.floor = Mean(demo.memory);
    memory.goal = 1.1;
    memory.spread = RelativeSpread(big.memory) + " / " + RelativeSpread(demo.memory);
    memory.samples = static_cast<size_t>(runs);
    EmitRows({time, memory});
    return 0;
}
