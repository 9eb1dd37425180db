// Pairs each rivo benchmark with its floor and prints the ratio as rows of a
// markdown table. A pair is two benchmarks named "<name>/rivo" and
// "<name>/floor"; every repetition of each is one sample, and the table
// shows the medians of the CPU time and of the wall-clock time, their
// ratios, the goal and the spread of the samples. The goal is judged on the
// CPU time: on a machine shared with other work the wall-clock time mostly
// measures the waits for a processor, and both are shown.
// The rows go to standard output and, when RIVO_BENCH_TABLE names a file,
// are appended to it (scripts/bench.sh gathers the table of every benchmark
// program there).
#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

namespace rivo::bench {

// One row of the table, from whatever measured it.
struct RatioRow {
    std::string name;
    double rivo = 0;        // CPU seconds (or bytes, with `unit` "bytes")
    double floor = 0;       // same unit
    double rivoWall = -1;   // wall-clock seconds; negative when not measured
    double floorWall = -1;  // same
    double goal = 0;        // largest acceptable ratio of rivo to floor
    double ratio = -1;      // the ratio judged when not negative, else rivo / floor
    std::string spread;     // of the rivo and the floor samples
    size_t samples = 0;     // per side
    std::string unit = "s";
};

// The table's header lines.
std::string RatioTableHeader();
// One formatted row.
std::string FormatRow(const RatioRow& row);
// Prints the rows and appends them to the RIVO_BENCH_TABLE file.
void EmitRows(const std::vector<RatioRow>& rows);

class RatioReporter : public benchmark::ConsoleReporter {
  public:
    // `goal` is the ratio every pair of this program must stay within.
    explicit RatioReporter(double goal) : goal_(goal) {}

    // Names a pair; the table lists the pairs in the order named.
    void AddPair(const std::string& name) { pairs_.push_back(name); }
    void ReportRuns(const std::vector<Run>& runs) override;
    // The rows of every named pair that ran on both sides.
    std::vector<RatioRow> Rows() const;

  private:
    double goal_;
    std::vector<std::string> pairs_;
    struct Samples {
        std::vector<double> cpu;   // seconds
        std::vector<double> wall;  // seconds
    };
    std::map<std::string, Samples> samples_;  // by benchmark name
};

// Initializes Google Benchmark with the program's arguments, repetitions
// interleaved in random order so that a burst of load on a shared machine
// falls on both sides of a pair alike. False when an argument is unknown.
bool InitializeBenchmarks(int argc, char** argv);

// A count from the environment variable `name`, or `fallback` when unset.
int CountFromEnvironment(const char* name, int fallback);

// Median of samples (0 for none).
double Median(std::vector<double> samples);
// Spread of samples as "±x %" (relative standard deviation).
std::string RelativeSpread(const std::vector<double>& samples);

}  // namespace rivo::bench
