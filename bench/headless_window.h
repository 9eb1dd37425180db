// Driving frm_RIVO without a screen in the benchmarks: the view is the
// tests' HeadlessView, the shell their ScriptedShell (every message box
// answered at once, Yes to the confirmation; the end of the process thrown
// as ProcessExit), with the benchmark's timer hooked onto its boxes.
#pragma once

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <memory>

#include "app/shell.h"
#include "support/window/scripted_shell.h"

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

// Lets `timer` run from the Yes answer to the confirmation (after settling,
// when `settle` is set) to the next message box (the completion notice,
// shown right after the commit) or the end of the process, whichever comes
// first, so that it is always paused after.
inline void TimeFromTheYes(test::ScriptedShell& shell, benchmark::State* timer, bool settle) {
    auto timing = std::make_shared<bool>(false);
    shell.onMessage = [timer, settle, timing](const ShownMessage& box, MsgAnswer answer) {
        if (box.buttons == MsgButtons::YesNo && answer == MsgAnswer::Yes) {
            if (timer) {
                if (settle) SettleBeforeTiming();
                timer->ResumeTiming();
            }
            *timing = true;
        } else if (*timing) {
            if (timer) timer->PauseTiming();
            *timing = false;
        }
    };
    shell.onEnd = [timer, timing](int) {
        if (*timing && timer) timer->PauseTiming();
        *timing = false;
    };
}

}  // namespace rivo::bench
