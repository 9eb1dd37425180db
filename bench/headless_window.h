// The shell port for driving frm_RIVO without a screen in the benchmarks
// (the view is the tests' HeadlessView): it answers every message box at
// once (Yes to the confirmation), lets the benchmark's timer run from the Yes answer
// to the next message (the completion notice, shown right after the commit)
// and throws ProcessExit instead of ending the process.
#pragma once

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/shell.h"

namespace rivo::bench {

// Lets both sides of a pair start their timed part alike, whatever work
// their untimed preparation did: what that work left to write (copies, file
// times) is written out first, so that a timed commit writes only its own
// changes, and a short sleep follows, because on a machine shared with other
// work the scheduler preempts a process soon after it has used its share.
inline void SettleBeforeTiming() {
    sync();
    usleep(10000);
}

class TimingShell : public Shell {
  public:
    // While `timer` is set, the Yes answer resumes it (after settling, when
    // `settle` is set) and the next message box pauses it.
    void SetTimer(benchmark::State* timer, bool settle) {
        timer_ = timer;
        settle_ = settle;
    }

    MsgAnswer MsgBox(const std::u16string& text, MsgButtons buttons, MsgIcon,
                     const std::u16string&) override {
        messages.push_back(text);
        if (buttons == MsgButtons::YesNo) {
            if (timer_) {
                if (settle_) SettleBeforeTiming();
                timer_->ResumeTiming();
            }
            timing_ = true;
            return MsgAnswer::Yes;
        }
        if (timing_) {
            if (timer_) timer_->PauseTiming();
            timing_ = false;
        }
        return MsgAnswer::OK;
    }
    void DoEvents() override {}
    bool PrevInstance() override { return false; }
    void UnloadWindow() override {}
    [[noreturn]] void EndProcess(int status) override {
        // A handler that ends without a second message leaves the timer
        // running; it is stopped here, so that it is always paused after.
        if (timing_) {
            if (timer_) timer_->PauseTiming();
            timing_ = false;
        }
        throw ProcessExit{status};
    }

    std::vector<std::u16string> messages;

  private:
    benchmark::State* timer_ = nullptr;
    bool settle_ = false;
    bool timing_ = false;
};

}  // namespace rivo::bench
