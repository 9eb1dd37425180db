// The shell port on Qt: modal message boxes (QMessageBox, Japanese button
// captions from Qt's own translation), one pass of the event loop, the
// previous-instance test, unloading the window and ending the process.
// Message boxes can be answered in advance and are recorded (AnsweredShell).
#pragma once

#include <string>

#include "app/answered_shell.h"

namespace rivo::qt {

class QtWindow;

class QtShell : public AnsweredShell {
  public:
    // `window` is the message boxes' parent and what UnloadWindow removes.
    explicit QtShell(QtWindow* window) : window_(window) {}

    MsgAnswer MsgBox(const std::u16string& text, MsgButtons buttons, MsgIcon icon,
                     const std::u16string& title) override;
    void DoEvents() override;
    bool PrevInstance() override;
    void UnloadWindow() override;
    [[noreturn]] void EndProcess(int status) override;

  private:
    QtWindow* window_;
};

}  // namespace rivo::qt
