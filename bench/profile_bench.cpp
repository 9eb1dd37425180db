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
#include "app/shell.h"
#include "bench_drive.h"
#include "demo_store.h"
#include "process_runs.h"
#include "ratio_reporter.h"
#include "support/window/headless_view.h"
#include "support/window/scripted_shell.h"

namespace rivo::bench {
namespace {

namespace fs = std::filesystem;

// The child: the load step on `drive`; status 0 when the window would show.
int StartUp(const char* drive) {
    setenv("RIVO_DRIVE_C", drive, 1);
    setenv("SESSIONNAME", "Console", 1);
    test::HeadlessView view;
    // Every message box answered; an end of the process ends this child for
    // real (status 10 for a normal end, which the load step never has).
    test::ScriptedShell shell;
    shell.onEnd = [](int status) { _exit(status == 0 ? 10 : status); };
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

// The shapes of profile that cost most when a profile is read once per
// request: each puts the demo store's keys where the reader finds them
// last, or first.
enum class Shape { KeysFirst, Utf16KeysLast, SectionPerLine, KeysBehindMillions };

const char* ShapeName(Shape shape) {
    switch (shape) {
        case Shape::KeysFirst:
            return "keys at the start";
        case Shape::Utf16KeysLast:
            return "UTF-16, keys at the end";
        case Shape::SectionPerLine:
            return "one section per line, keys at the end";
        case Shape::KeysBehindMillions:
            return "5 M keys before the wanted ones in [CORVEL]";
    }
    return "";
}

// Rewrites the demo profile at `profile` into `megabytes` MB of `shape`.
void MakeShapedProfile(const fs::path& profile, Shape shape, size_t megabytes) {
    std::ifstream in(profile, std::ios::binary);
    const std::string own((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    const size_t header = own.find('\n') + 1;  // "[CORVEL]\r\n"
    const size_t size = megabytes << 20;
    std::ofstream out(profile, std::ios::binary | std::ios::trunc);
    std::string chunk;
    size_t written = 0;
    auto put = [&](const std::string& text, bool wide) {
        if (!wide) {
            out << text;
            written += text.size();
            return;
        }
        chunk.clear();
        for (char c : text) {
            chunk += c;
            chunk += '\0';
        }
        out << chunk;
        written += chunk.size();
    };
    const bool wide = shape == Shape::Utf16KeysLast;
    if (wide) out << "\xFF\xFE";
    if (shape == Shape::KeysFirst) put(own, false);
    if (shape == Shape::KeysBehindMillions) put(own.substr(0, header), false);
    if (shape != Shape::SectionPerLine && shape != Shape::KeysBehindMillions) {
        put("[Filler]\r\n", wide);
    }
    const std::string pad(180, 'v');
    for (size_t i = 0; written < size; ++i) {
        switch (shape) {
            case Shape::SectionPerLine:
                put("[S" + std::to_string(i) + "]\r\n", false);
                break;
            case Shape::KeysBehindMillions:
                put("Key" + std::to_string(i) + "=" + pad + "\r\n", false);
                break;
            default:
                put("Key" + std::to_string(i) + "=a value that the tool never reads, number " +
                        std::to_string(i) + "\r\n",
                    wide);
        }
    }
    if (shape == Shape::KeysBehindMillions) put(own.substr(header), false);
    if (shape == Shape::Utf16KeysLast || shape == Shape::SectionPerLine) put(own, wide);
}

double MeanOf(const std::vector<double>& values) {
    double sum = 0;
    for (double v : values) sum += v;
    return values.empty() ? 0 : sum / static_cast<double>(values.size());
}

// Start-ups with a profile of each shape beside start-ups with the demo
// profile: mean CPU time against 5 s, and peak memory against the demo
// start-up's plus 16 MiB.
void RunShapes(const fs::path& self, size_t megabytes, int runs) {
    BenchDriveC demoDrive;
    rivo::demo::MakeDemoStore(demoDrive.Root());
    AgeFile(demoDrive.Root() / "TAWIN" / "TRVA.ini");
    AgeFile(demoDrive.Root() / "TRVAH" / "VERSION.ini");
    ProcessSamples demo;
    RunProcess({self.string(), "--start-up", demoDrive.Root().string()}, demo);
    demo = {};
    for (int i = 0; i < runs; ++i) {
        RunProcess({self.string(), "--start-up", demoDrive.Root().string()}, demo);
    }
    const double demoMemory = MeanOf(demo.memory);
    std::printf(
        "\n| Start-up with a %zu MB profile of this shape | CPU (mean) | wall clock (mean) |"
        " peak memory (mean) | above the demo profile's | goal | met | runs |\n"
        "|---|---|---|---|---|---|---|---|\n",
        megabytes);
    for (Shape shape : {Shape::KeysFirst, Shape::Utf16KeysLast, Shape::SectionPerLine,
                        Shape::KeysBehindMillions}) {
        BenchDriveC drive;
        rivo::demo::MakeDemoStore(drive.Root());
        MakeShapedProfile(drive.Root() / "TAWIN" / "TRVA.ini", shape, megabytes);
        AgeFile(drive.Root() / "TAWIN" / "TRVA.ini");
        AgeFile(drive.Root() / "TRVAH" / "VERSION.ini");
        ProcessSamples samples;
        RunProcess({self.string(), "--start-up", drive.Root().string()}, samples);  // warm-up
        samples = {};
        for (int i = 0; i < runs; ++i) {
            RunProcess({self.string(), "--start-up", drive.Root().string()}, samples);
        }
        const double cpu = MeanOf(samples.cpu);
        const double above = (MeanOf(samples.memory) - demoMemory) / (1 << 20);
        const bool met = cpu <= 5.0 && above <= 16.0;
        std::printf(
            "| %s | %.2f s | %.2f s | %.1f MiB | %+.1f MiB | <= 5 s, <= +16 MiB | %s | %d |\n",
            ShapeName(shape), cpu, MeanOf(samples.wall), MeanOf(samples.memory) / (1 << 20), above,
            met ? "yes" : "no", runs);
        std::fflush(stdout);
    }
    std::printf("\nDemo profile: %.3f s CPU, %.1f MiB peak (mean of %d runs)\n", MeanOf(demo.cpu),
                demoMemory / (1 << 20), runs);
}

}  // namespace
}  // namespace rivo::bench

int main(int argc, char** argv) {
    using namespace rivo::bench;
    if (argc == 3 && std::strcmp(argv[1], "--start-up") == 0) return StartUp(argv[2]);
    // --shapes: only the profile-shape runs, on files of
    // RIVO_BENCH_SHAPES_MB (1024) MB, RIVO_BENCH_SHAPES_RUNS (3) runs each.
    if (argc == 2 && std::strcmp(argv[1], "--shapes") == 0) {
        RunShapes("/proc/self/exe",
                  static_cast<size_t>(CountFromEnvironment("RIVO_BENCH_SHAPES_MB", 1024)),
                  CountFromEnvironment("RIVO_BENCH_SHAPES_RUNS", 3));
        return 0;
    }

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
    EmitProcessRows(
        "Start-up with a " + std::to_string(megabytes) +
            " MB profile, keys at its end, against the demo profile (median of the runs'"
            " ratios)",
        40, "Start-up peak memory with that profile, RSS (median)", 1.1, big, demo);
    return 0;
}
