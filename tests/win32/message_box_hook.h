// Answers the next real MessageBoxW of this thread as a user would, from a
// WH_CBT hook once the box is up, and records what it showed: its owner,
// title, the texts of its visible child windows (message and buttons) and
// whether it shows an icon.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace rivo::win32::test {

namespace box_hook {

inline std::u16string TextOf(HWND hwnd) {
    wchar_t text[256] = {};
    GetWindowTextW(hwnd, text, 256);
    return std::u16string(text, text + wcslen(text));
}

// What the hook saw of the one message box it answered.
struct SeenBox {
    bool seen = false;
    HWND owner = nullptr;
    std::u16string title;
    std::vector<std::u16string> texts;  // of the box's child windows
    bool hasIcon = false;
    int answer = 0;  // the button the hook presses
};

inline SeenBox* g_box = nullptr;
inline HHOOK g_hook = nullptr;

inline BOOL CALLBACK CollectChild(HWND child, LPARAM) {
    // The box's template holds every kind of button; those it does not use
    // stay hidden.
    if (!IsWindowVisible(child)) return TRUE;
    g_box->texts.push_back(TextOf(child));
    const LONG style = GetWindowLongW(child, GWL_STYLE);
    wchar_t cls[32] = {};
    GetClassNameW(child, cls, 32);
    if (_wcsicmp(cls, L"Static") == 0 && (style & SS_TYPEMASK) == SS_ICON &&
        SendMessageW(child, STM_GETICON, 0, 0) != 0) {
        g_box->hasIcon = true;
    }
    return TRUE;
}

inline HWND g_boxWindow = nullptr;

// Runs from the box's own message loop, once the box is fully set up: reads
// it as the user sees it and presses the answer.
inline void CALLBACK InspectAndAnswer(HWND, UINT, UINT_PTR timer, DWORD) {
    KillTimer(nullptr, timer);
    HWND box = g_boxWindow;
    g_box->owner = GetWindow(box, GW_OWNER);
    g_box->title = TextOf(box);
    EnumChildWindows(box, CollectChild, 0);
    PostMessageW(box, WM_COMMAND, MAKEWPARAM(g_box->answer, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(box, g_box->answer)));
}

inline LRESULT CALLBACK AnswerBox(int code, WPARAM wp, LPARAM lp) {
    if (code == HCBT_ACTIVATE && g_box && !g_box->seen) {
        g_box->seen = true;
        g_boxWindow = reinterpret_cast<HWND>(wp);
        SetTimer(nullptr, 0, 10, InspectAndAnswer);
    }
    return CallNextHookEx(g_hook, code, wp, lp);
}

}  // namespace box_hook

// Hooks the next box; `seen` must outlive it. Unhook ends the hook.
inline bool AnswerNextBoxWith(box_hook::SeenBox& seen, int button) {
    seen = {};
    seen.answer = button;
    box_hook::g_box = &seen;
    if (!box_hook::g_hook) {
        box_hook::g_hook =
            SetWindowsHookExW(WH_CBT, box_hook::AnswerBox, nullptr, GetCurrentThreadId());
    }
    return box_hook::g_hook != nullptr;
}

inline void Unhook() {
    if (box_hook::g_hook) UnhookWindowsHookEx(box_hook::g_hook);
    box_hook::g_hook = nullptr;
    box_hook::g_box = nullptr;
}

}  // namespace rivo::win32::test
