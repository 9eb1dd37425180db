// The program around the Win32 window: frm_RIVO from its load step through
// the message loop.
#pragma once

namespace rivo::win32 {

// Registers the common controls of the manifest's version 6.
void PrepareApplication();

// Loads frm_RIVO on a new window (the whole start-up; a refusal or a
// run-time error ends the process there), shows the window where the load
// step placed it and runs the message loop until the window is closed
// through the window system. Returns the exit status: 0.
int RunProgram();

}  // namespace rivo::win32
