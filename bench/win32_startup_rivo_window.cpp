// rivo.exe's start-up under Wine, to its first paint: what WinMain does (the
// previous-instance test, the common controls, frm_RIVO's load step on the
// demo store, the window built from the control table and shown), ended
// once the window is painted instead of running on.
#include <windows.h>

#include "app/frm_rivo.h"
#include "platform/single_instance.h"
#include "ui/win32/win32_app.h"
#include "ui/win32/win32_shell.h"
#include "ui/win32/win32_window.h"
#include "win32_first_paint.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    if (rivo::platform::PrevInstance()) return rivo::kExitRefused;
    rivo::win32::PrepareApplication();
    rivo::win32::Win32Window window;
    rivo::win32::Win32Shell shell(&window);
    rivo::frm_RIVO form(window, shell);
    form.RunLoad();
    window.Show();
    rivo::bench::EndAfterFirstPaint(window.hwnd);
}
