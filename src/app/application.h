// The program's one entry point, called by each skin's main with its
// arguments and its window. It reads the command line, makes the
// previous-instance test before any window system starts (on Linux Qt may
// create folders as soon as its application object exists), runs the window
// or a mode without one, and is the last stop for a failure that escapes
// before the window exists. Returns the exit status: 0 after completion,
// 1 after a reported run-time error, 2 after bad usage, 3 when start-up
// refuses (a second instance among them).
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace rivo {

// Makes the skin's application and window and runs them to the end of the
// event loop; called only when the window is wanted, after the
// previous-instance test. Returns the exit status.
using RunWindow = std::function<int()>;

// `args` are the arguments after the program's name.
int RunApplication(const std::vector<std::u16string>& args, const RunWindow& runWindow);

}  // namespace rivo
