// The shell port realized with Win32.
#include "ui/win32/win32_shell.h"

#include <cstdio>
#include <cstdlib>

#include "platform/single_instance.h"
#include "platform/wide.h"
#include "ui/win32/win32_style.h"
#include "ui/win32/win32_window.h"

namespace rivo::win32 {

UINT Win32Shell::BoxStyle(MsgButtons buttons, MsgIcon icon) {
    UINT style = buttons == MsgButtons::YesNo ? MB_YESNO | MB_DEFBUTTON1 : MB_OK;
    if (icon == MsgIcon::Question) style |= MB_ICONQUESTION;
    return style | MB_SETFOREGROUND;
}

MsgAnswer Win32Shell::MsgBox(const std::u16string& text, MsgButtons buttons, MsgIcon icon,
                             const std::u16string& title) {
    if (auto answer = RecordMessage(text, buttons, icon, title)) return *answer;
    // Owned by the window while it is on the screen, so the box is modal to
    // it; during the load step the window is not shown yet and the box
    // stands alone, on top.
    HWND owner = window_ && IsWindowVisible(window_->hwnd) ? window_->hwnd : nullptr;
    UINT style = BoxStyle(buttons, icon);
    if (!owner) style |= MB_TASKMODAL | MB_TOPMOST;
    const int result =
        MessageBoxW(owner, platform::Wide(text).c_str(), platform::Wide(title).c_str(), style);
    if (buttons == MsgButtons::YesNo) return result == IDYES ? MsgAnswer::Yes : MsgAnswer::No;
    return MsgAnswer::OK;
}

bool PumpWaitingMessages(Win32Window* window) {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            PostQuitMessage(static_cast<int>(msg.wParam));
            return false;
        }
        if (window && window->PreTranslate(msg)) continue;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return true;
}

void Win32Shell::DoEvents() {
    PumpWaitingMessages(window_);
}

bool Win32Shell::PrevInstance() {
    return platform::PrevInstance();
}

void Win32Shell::UnloadWindow() {
    if (window_) ShowWindow(window_->hwnd, SW_HIDE);
}

void Win32Shell::EndProcess(int status) {
    // At once: no message, unload step or destructor runs after this.
    // Whatever is not committed stays uncommitted, and the database keeps
    // none of it.
    std::fflush(nullptr);
    std::_Exit(status);
}

}  // namespace rivo::win32
