// Running the window on Win32.
#include "ui/win32/win32_app.h"

#include <windows.h>

#include <commctrl.h>

#include "app/app_window.h"
#include "ui/win32/win32_shell.h"
#include "ui/win32/win32_window.h"

namespace rivo::win32 {

void PrepareApplication() {
    INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);
}

int RunProgram() {
    Win32Window window;
    Win32Shell shell(&window);
    AppWindow program(window, shell);
    window.SetInput(&program);
    window.SetQuitOnDestroy(true);
    return program.Run([&window] { window.Show(); },
                       [&window] {
                           MSG msg;
                           while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
                               if (window.PreTranslate(msg)) continue;
                               TranslateMessage(&msg);
                               DispatchMessageW(&msg);
                           }
                       });
}

}  // namespace rivo::win32
