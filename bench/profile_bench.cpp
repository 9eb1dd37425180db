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
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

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
#include "process_runs.h"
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
    const std::string self = "/proc/self/exe";
    ProcessSamples demo, big;
    RunAlternately({self, "--start-up", bigDrive.Root().string()},
                   {self, "--start-up", demoDrive.Root().string()}, warmups, runs, big, demo);
    std::printf("%d runs of each after %d warm-up runs; big profile %zu MB\n", runs, warmups,
                megabytes);
    PrintProcessSamples("big", big);
    PrintProcessSamples("demo", demo);

    // Reading 100 MB once is the least a start-up can do with such a
    // profile; the goal allows that and little else.
    EmitProcessRows("Start-up with a " + std::to_string(megabytes) +
                        " MB profile, keys at its end, against the demo profile (mean)",
                    40, "Start-up peak memory with that profile, RSS (mean)", 1.1, big, demo);
    return 0;
}
