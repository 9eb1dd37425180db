// Whole processes as benchmark samples: a program run to its end in a child
// process, measured from outside (wall-clock time, CPU time user + system
// and peak resident memory from wait4), and two such programs compared in
// alternating runs.
#pragma once

#include <string>
#include <vector>

namespace rivo::bench {

struct ProcessSamples {
    std::vector<double> wall, cpu, memory;  // seconds, seconds, bytes
};

// Runs argv[0] with the arguments argv once, adds what it took to `into`
// and ends this process when the child fails.
void RunProcess(const std::vector<std::string>& argv, ProcessSamples& into);

// Runs both programs `warmups` times unmeasured, then `runs` times each,
// alternating which goes first so that neither always follows the other.
void RunAlternately(const std::vector<std::string>& rivo, const std::vector<std::string>& floor,
                    int warmups, int runs, ProcessSamples& rivoSamples,
                    ProcessSamples& floorSamples);

// One line of means and medians for the log.
void PrintProcessSamples(const char* name, const ProcessSamples& samples);

// The ratio rows of a pair: CPU time (wall clock beside it) against
// `timeGoal`, peak memory against `memoryGoal`. The rows show medians,
// because on a machine shared with other work a few runs preempted or slowed
// by another process's page-cache use would move a mean by more than the
// difference being measured; the log prints the means beside them. The CPU
// ratio judged is the median of the ratios of the runs made one after the
// other (the i-th sample of each side): a virtual machine's host slows every
// program of a few seconds alike, and that slowing cancels within a pair of
// runs, not between two medians taken over the whole run.
void EmitProcessRows(const std::string& timeName, double timeGoal, const std::string& memoryName,
                     double memoryGoal, const ProcessSamples& rivo, const ProcessSamples& floor);

}  // namespace rivo::bench
