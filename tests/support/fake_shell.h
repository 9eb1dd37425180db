// A shell port for headless tests: message boxes answered from a queue given
// in advance and recorded, event-loop passes counted, the end of the process
// thrown as ProcessExit so the test can look at what happened.
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "app/answered_shell.h"
#include "platform/shell.h"

namespace rivo::test {

class FakeShell : public Shell {
  public:
    // The next message box gets `answer`; without a queued answer a box is
    // answered OK (or Yes for a Yes/No box).
    void SetNextAnswer(MsgAnswer answer) { answers_.push_back(answer); }

    MsgAnswer MsgBox(const std::u16string& text, MsgButtons buttons, MsgIcon icon,
                     const std::u16string& title) override;
    void DoEvents() override;
    bool PrevInstance() override { return prevInstance; }
    void UnloadWindow() override { ++unloadCount; }
    [[noreturn]] void EndProcess(int status) override;

    std::vector<ShownMessage> messages;
    int doEventsCount = 0;
    int unloadCount = 0;
    bool prevInstance = false;
    // Runs inside DoEvents, standing in for queued user input.
    std::vector<std::function<void()>> pendingInput;

  private:
    std::deque<MsgAnswer> answers_;
};

}  // namespace rivo::test
