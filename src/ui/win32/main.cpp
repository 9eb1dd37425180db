// rivo.exe: switches a salon store's consumption-tax settings. Without
// arguments the program is its window; app's RunApplication reads the
// command line, makes the previous-instance test and decides the exit
// status. This file only says how the window is made.
#include <windows.h>

#include "app/application.h"
#include "platform/program_arguments.h"
#include "ui/win32/win32_app.h"

int WINAPI WinMain(HINSTANCE /*instance*/, HINSTANCE /*previous*/, LPSTR /*commandLine*/,
                   int /*show*/) {
    return rivo::RunApplication(rivo::platform::ProgramArguments(0, nullptr), [] {
        rivo::win32::PrepareApplication();
        return rivo::win32::RunProgram();
    });
}
