// The two window ports for driving frm_RIVO without a screen in the
// benchmarks: a view that keeps nothing (frm_RIVO keeps the state of its
// controls itself) and a shell that answers every message box at once (Yes
// to the confirmation), lets the benchmark's timer run from the Yes answer
// to the next message (the completion notice, shown right after the commit)
// and throws ProcessExit instead of ending the process.
#pragma once

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "app/view.h"
#include "platform/shell.h"

namespace rivo::bench {

class NullView : public View {
  public:
    void SetCaption(const ControlId&, const std::u16string&) override {}
    void SetBackColor(const ControlId&, const Color&) override {}
    void SetValue(const ControlId&, int16_t) override {}
    void SetEnabled(const ControlId&, bool) override {}
    void SetWindowEnabled(bool) override {}
    float WindowLeft() override { return left_; }
    float WindowTop() override { return top_; }
    void SetWindowLeft(float twips) override { left_ = twips; }
    void SetWindowTop(float twips) override { top_ = twips; }
    float WindowWidth() override { return 11880; }
    float WindowHeight() override { return 8355; }
    float ScreenWidth() override { return 19200; }
    float ScreenHeight() override { return 14400; }

  private:
    float left_ = 0;
    float top_ = 0;
};

class TimingShell : public Shell {
  public:
    // While `timer` is set, the Yes answer resumes it and the next message
    // box pauses it.
    void SetTimer(benchmark::State* timer) { timer_ = timer; }

    MsgAnswer MsgBox(const std::u16string& text, MsgButtons buttons, MsgIcon,
                     const std::u16string&) override {
        messages.push_back(text);
        if (buttons == MsgButtons::YesNo) {
            if (timer_) timer_->ResumeTiming();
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
    bool timing_ = false;
};

}  // namespace rivo::bench
