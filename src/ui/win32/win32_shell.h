// The shell port on Win32: modal message boxes (MessageBoxW, its button
// captions in the system's language), one pass of the message loop, the
// previous-instance test, unloading the window and ending the process.
// Message boxes can be answered in advance and are recorded (AnsweredShell).
#pragma once

#include <windows.h>

#include <string>

#include "app/answered_shell.h"

namespace rivo::win32 {

class Win32Window;

class Win32Shell : public AnsweredShell {
  public:
    // `window` owns the message boxes and is what UnloadWindow removes.
    explicit Win32Shell(Win32Window* window) : window_(window) {}

    MsgAnswer MsgBox(const std::u16string& text, MsgButtons buttons, MsgIcon icon,
                     const std::u16string& title) override;
    void DoEvents() override;
    bool PrevInstance() override;
    void UnloadWindow() override;
    [[noreturn]] void EndProcess(int status) override;

    // The MessageBoxW style of a message: its buttons and icon.
    static UINT BoxStyle(MsgButtons buttons, MsgIcon icon);

  private:
    Win32Window* window_;
};

// Takes every message waiting in the thread's queue and dispatches it, the
// window's own keys (its focus order) first. False when the queue held the
// request to end the loop (put back for the loop that waits for it).
bool PumpWaitingMessages(Win32Window* window);

}  // namespace rivo::win32
