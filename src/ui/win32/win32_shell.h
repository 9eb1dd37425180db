// The shell port on Win32: modal message boxes (MessageBoxW, its button
// captions in the system's language), one pass of the message loop, the
// previous-instance test, unloading the window and ending the process.
//
// Message boxes can be answered in advance: SetNextAnswer queues an answer
// that the next box takes without being shown (tests drive the real window
// this way). Every box asked for is recorded, shown or not.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "platform/shell.h"

namespace rivo::win32 {

class Win32Window;

struct Win32ShownMessage {
    std::u16string text;
    MsgButtons buttons;
    MsgIcon icon;
    std::u16string title;
};

class Win32Shell : public Shell {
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

    // The next message box gets `answer` without being shown.
    static void SetNextAnswer(MsgAnswer answer);
    static void ClearNextAnswers();
    // Every message box asked for since the start (or the last clear).
    static const std::vector<Win32ShownMessage>& Messages();
    static void ClearMessages();

  private:
    Win32Window* window_;
};

// Takes every message waiting in the thread's queue and dispatches it, the
// window's own keys (its focus order) first. False when the queue held the
// request to end the loop (put back for the loop that waits for it).
bool PumpWaitingMessages(Win32Window* window);

}  // namespace rivo::win32
