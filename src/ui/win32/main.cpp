// rivo.exe: switches a salon store's consumption-tax settings. The program is
// its window: starting it loads frm_RIVO, whose load step is the whole
// start-up. It reads no command line. Exit status: 0 after completion, the
// exit button or closing the window; 3 when start-up refuses; 1 after a
// reported run-time error.
#include <windows.h>

#include <exception>

#include "app/shell.h"
#include "platform/error_output.h"
#include "platform/single_instance.h"
#include "ui/win32/win32_app.h"

int WINAPI WinMain(HINSTANCE /*instance*/, HINSTANCE /*previous*/, LPSTR /*commandLine*/,
                   int /*show*/) {
    rivo::platform::IgnoreClosedPipes();  // before anything may write
    // A second instance ends here, at once and silently, before any window
    // exists. The load step's own test then answers the same: this process
    // holds the mutex.
    if (rivo::platform::PrevInstance()) return rivo::kExitRefused;
    rivo::win32::PrepareApplication();
    try {
        return rivo::win32::RunProgram();
    } catch (const std::exception& e) {
        // The window reports every failure of its handlers itself; this is
        // the last stop for one before the window exists (out of memory
        // while it is built, say), reported in the same form.
        rivo::platform::WriteFailureReport(e);
        return rivo::kExitRuntimeError;
    }
}
