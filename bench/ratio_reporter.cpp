// The ratio table of the benchmarks.
#include "ratio_reporter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>

namespace rivo::bench {

namespace {

// Formats one number into a 64-byte buffer; snprintf cuts anything longer, so formats must stay
// short.
std::string Format(const char* format, double value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, format, value);
    return buffer;
}

// Picks a unit by size for seconds: 2.5 gives "2.500 s", 0.0042 gives "4.20 ms", 0.00003 gives
// "30.0 µs"; with unit "bytes", 1048576 gives "1.0 MiB".
std::string FormatAmount(double value, const std::string& unit) {
    if (unit == "bytes") return Format("%.1f MiB", value / (1024.0 * 1024.0));
    if (value >= 1) return Format("%.3f s", value);
    if (value >= 1e-3) return Format("%.2f ms", value * 1e3);
    return Format("%.1f µs", value * 1e6);
}

}  // namespace

bool InitializeBenchmarks(int argc, char** argv) {
    std::vector<char*> args(argv, argv + argc);
    // Static so the pointer placed in args stays valid after this function returns.
    static std::string interleave = "--benchmark_enable_random_interleaving=true";
    // Inserted after argv[0], the program name, so it comes before the caller's own flags.
    args.insert(args.begin() + 1, interleave.data());
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    // Initialize removes the flags it knows from args and lowers count; anything left over is
    // unknown and makes this return false.
    return !benchmark::ReportUnrecognizedArguments(count, args.data());
}

// Unset, non-numeric, zero and negative values all give the fallback, since atoi yields 0 for text
// it cannot read.
int CountFromEnvironment(const char* name, int fallback) {
    const char* text = std::getenv(name);
    const int n = text ? std::atoi(text) : 0;
    return n > 0 ? n : fallback;
}

// Takes the samples by value because sorting them would otherwise reorder the caller's vector.
double Median(std::vector<double> samples) {
    if (samples.empty()) return 0;
    std::sort(samples.begin(), samples.end());
    const size_t n = samples.size();
    // An odd count takes the middle value; an even count averages the two middle ones, so {3, 1,
    // 2, 4} sorts to {1, 2, 3, 4} and gives 2.5.
    return n % 2 ? samples[n / 2] : (samples[n / 2 - 1] + samples[n / 2]) / 2;
}

std::string RelativeSpread(const std::vector<double>& samples) {
    if (samples.size() < 2) return "n/a";
    double mean = 0;
    for (double s : samples) mean += s;
    mean /= static_cast<double>(samples.size());
    double var = 0;
    for (double s : samples) var += (s - mean) * (s - mean);
    // Divides by n - 1, the sample variance, which is why fewer than two samples give "n/a".
    var /= static_cast<double>(samples.size() - 1);
    // A mean of 10 with a standard deviation of 0.5 gives "±5.0 %"; a mean of zero or below gives
    // "n/a".
    return mean > 0 ? Format("±%.1f %%", 100.0 * std::sqrt(var) / mean) : "n/a";
}

std::string RatioTableHeader() {
    return "| Benchmark | rivo CPU | floor CPU | ratio CPU | goal | met | rivo wall | floor wall |"
           " ratio wall | spread CPU rivo / floor | samples |\n"
           "|---|---:|---:|---:|---:|:-:|---:|---:|---:|---|---:|\n";
}

std::string FormatRow(const RatioRow& row) {
    // A given ratio is used as it is; otherwise rivo / floor, e.g. 0.012 / 0.010 gives 1.200x and
    // "**no**" against a goal of 1.10; a floor of zero gives 0.
    const double ratio = row.ratio >= 0 ? row.ratio : row.floor > 0 ? row.rivo / row.floor : 0;
    std::string wall = "— | — | —";
    // Wall columns show dashes unless both wall times were measured and the floor's is positive.
    if (row.rivoWall >= 0 && row.floorWall > 0) {
        wall = FormatAmount(row.rivoWall, "s") + " | " + FormatAmount(row.floorWall, "s") + " | " +
               Format("%.3fx", row.rivoWall / row.floorWall);
    }
    return "| " + row.name + " | " + FormatAmount(row.rivo, row.unit) + " | " +
           FormatAmount(row.floor, row.unit) + " | " + Format("%.3fx", ratio) + " | " +
           Format("<= %.2fx", row.goal) + " | " + (ratio <= row.goal ? "yes" : "**no**") + " | " +
           wall + " | " + row.spread + " | " + std::to_string(row.samples) + " |\n";
}

void EmitRows(const std::vector<RatioRow>& rows) {
    std::string text;
    for (const RatioRow& row : rows) text += FormatRow(row);
    std::cout << "\n" << RatioTableHeader() << text << std::flush;
    if (const char* file = std::getenv("RIVO_BENCH_TABLE"); file && *file) {
        std::ofstream out(file, std::ios::app);
        // The first program to write opens the table with its header.
        if (out.tellp() == 0) out << RatioTableHeader();
        out << text;
    }
}

void RatioReporter::ReportRuns(const std::vector<Run>& runs) {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
        // Keeps only per-repetition runs, so the aggregate rows Google Benchmark adds and failed
        // runs never become samples.
        if (run.run_type != Run::RT_Iteration || run.error_occurred) continue;
        const std::string& name = run.run_name.function_name;
        auto it = samples_.try_emplace(name).first;
        // Dividing by the unit's multiplier turns times reported in the run's unit into seconds.
        const double unit = benchmark::GetTimeUnitMultiplier(run.time_unit);
        it->second.cpu.push_back(run.GetAdjustedCPUTime() / unit);
        it->second.wall.push_back(run.GetAdjustedRealTime() / unit);
    }
}

std::vector<RatioRow> RatioReporter::Rows() const {
    std::vector<RatioRow> rows;
    for (const std::string& pair : pairs_) {
        auto found = samples_.find(pair + "/rivo");
        auto floor = samples_.find(pair + "/floor");
        // A pair missing either side is left out of the table.
        if (found == samples_.end() || floor == samples_.end()) continue;
        const Samples& rivo = found->second;
        RatioRow row;
        row.name = pair;
        row.rivo = Median(rivo.cpu);
        row.floor = Median(floor->second.cpu);
        row.rivoWall = Median(rivo.wall);
        row.floorWall = Median(floor->second.wall);
        row.goal = goal_;
        row.spread = RelativeSpread(rivo.cpu) + " / " + RelativeSpread(floor->second.cpu);
        // The smaller side's count, as the two sides can differ when runs fail.
        row.samples = std::min(rivo.cpu.size(), floor->second.cpu.size());
        rows.push_back(row);
    }
    return rows;
}

}  // namespace rivo::bench
