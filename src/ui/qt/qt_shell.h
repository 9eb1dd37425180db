// The shell port on Qt: modal message boxes (QMessageBox, Japanese button
// captions from Qt's own translation), one pass of the event loop, the
// previous-instance test, unloading the window and ending the process.
//
// Message boxes can be answered in advance: SetNextAnswer queues an answer
// that the next box takes without being shown (tests drive the real window
// this way). Every box asked for is recorded, shown or not.
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/shell.h"

namespace rivo::qt {

class QtWindow;

struct QtShownMessage {
    std::u16string text;
    MsgButtons buttons;
    MsgIcon icon;
    std::u16string title;
};

class QtShell : public Shell {
  public:
    // `window` is the message boxes' parent and what UnloadWindow removes.
    explicit QtShell(QtWindow* window) : window_(window) {}

    MsgAnswer MsgBox(const std::u16string& text, MsgButtons buttons, MsgIcon icon,
                     const std::u16string& title) override;
    void DoEvents() override;
    bool PrevInstance() override;
    void UnloadWindow() override;
    [[noreturn]] void EndProcess(int status) override;

    // The next message box gets `answer` without being shown.
    static void SetNextAnswer(MsgAnswer answer);
    static void ClearNextAnswers();
    // Every message box asked for since the start (or the last clear).
    static const std::vector<QtShownMessage>& Messages();
    static void ClearMessages();

  private:
    QtWindow* window_;
};

}  // namespace rivo::qt
