// Running the window on Win32.
#include "ui/win32/win32_app.h"

#include <windows.h>

#include <commctrl.h>

#include "app/frm_rivo.h"
#include "ui/win32/win32_shell.h"
#include "ui/win32/win32_view.h"
#include "ui/win32/win32_window.h"

namespace rivo::win32 {

void PrepareApplication() {
    INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);
}

int RunProgram() {
    Win32Window window;
    Win32View view(window);
    Win32Shell shell(&window);
    frm_RIVO form(view, shell);
    window.SetHandlers({
        [&form](const ControlId& id) { form.RunClick(id); },
        [&form] { return form.RunUnload(); },
    });
    window.SetQuitOnDestroy(true);

    // The load step places the window (centred on the screen); showing it
    // keeps that place, a negative one included.
    form.RunLoad();
    window.Show();

    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        if (window.PreTranslate(msg)) continue;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return kExitNormal;
}

}  // namespace rivo::win32
