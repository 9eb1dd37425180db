// Ends a Win32 start-up benchmark program once its window is fully painted:
// after the window is shown, the thread's queue is emptied (the window's and
// every child's WM_PAINT come last, when nothing else is waiting), GDI is
// flushed, and the process ends with status 0. A window that is not painted
// within ten seconds ends it with status 2.
#pragma once

#include <windows.h>

#include <cstdlib>

namespace rivo::bench {

[[noreturn]] inline void EndAfterFirstPaint(HWND window) {
    const DWORD start = GetTickCount();
    MSG msg;
    for (;;) {
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        if (!GetUpdateRect(window, nullptr, FALSE) && !(GetQueueStatus(QS_PAINT) & QS_PAINT)) {
            GdiFlush();
            std::_Exit(0);
        }
        if (GetTickCount() - start > 10000) std::_Exit(2);
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
}

}  // namespace rivo::bench
