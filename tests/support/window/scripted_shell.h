// The one shell of the tests and the benchmarks: message boxes answered from
// AnsweredShell's queue (without a queued answer, OK, or Yes to a Yes/No box)
// and recorded there, the end of the process thrown as ProcessExit so that
// the caller can look at what happened. Hooks let a caller see each box and
// the end (a benchmark's timer, a child process's trace), and queued input
// runs in the event-loop pass. Given a skin's own shell, the event-loop
// passes and the unload go on to it, so the real window leaves the screen.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "app/answered_shell.h"
#include "app/shell.h"

namespace rivo::test {

class ScriptedShell : public AnsweredShell {
  public:
    // Starts with no queued answer and an empty record.
    explicit ScriptedShell(Shell* skin = nullptr);
    ~ScriptedShell() override;
    ScriptedShell(const ScriptedShell&) = delete;
    ScriptedShell& operator=(const ScriptedShell&) = delete;

    MsgAnswer MsgBox(const std::u16string& text, MsgButtons buttons, MsgIcon icon,
                     const std::u16string& title) override;
    void DoEvents() override;
    bool PrevInstance() override { return prevInstance; }
    void UnloadWindow() override;
    // Runs onEnd, then throws ProcessExit (unless onEnd ended the process).
    [[noreturn]] void EndProcess(int status) override;

    // Every message box asked for, in order (AnsweredShell's record).
    const std::vector<ShownMessage>& messages;
    int doEventsCount = 0;
    int unloadCount = 0;
    bool prevInstance = false;
    // Runs inside DoEvents, standing in for queued user input.
    std::vector<std::function<void()>> pendingInput;
    // Sees each box with the answer it gets.
    std::function<void(const ShownMessage&, MsgAnswer)> onMessage;
    // Sees the end of the process with its status.
    std::function<void(int)> onEnd;

  private:
    Shell* skin_;
};

}  // namespace rivo::test
