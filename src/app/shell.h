// The shell port: what the window's behaviour needs from the window system
// besides its controls, with the end of the process and its exit statuses.
// Each skin implements it; tests answer it in advance.
#pragma once

#include <string>

namespace rivo {

enum class MsgButtons { OK, YesNo };
enum class MsgIcon { None, Question };
enum class MsgAnswer { OK = 1, Yes = 6, No = 7 };

// Thrown by Shell::EndProcess implementations that must not end the real
// process (tests): it carries the exit status and is never caught by the
// system's own error traps, which catch RuntimeError only.
struct ProcessExit {
    int status;
};

// Exit statuses of the process.
inline constexpr int kExitNormal = 0;
inline constexpr int kExitRuntimeError = 1;
inline constexpr int kExitUsage = 2;  // the command line was not understood
inline constexpr int kExitRefused = 3;

class Shell {
  public:
    virtual ~Shell() = default;
    // Modal message box; waits for the answer.
    virtual MsgAnswer MsgBox(const std::u16string& text, MsgButtons buttons, MsgIcon icon,
                             const std::u16string& title) = 0;
    // One pass of the event loop (pending paints and queued input).
    virtual void DoEvents() = 0;
    // True when another instance of the program is already running.
    virtual bool PrevInstance() = 0;
    // Removes the window from the screen (after its unload step ran).
    virtual void UnloadWindow() = 0;
    // Ends the process at once with `status`; never returns.
    [[noreturn]] virtual void EndProcess(int status) = 0;
};

}  // namespace rivo
