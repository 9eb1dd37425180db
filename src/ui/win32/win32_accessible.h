// What the window tells Active Accessibility beyond what Windows' own proxies
// tell: a choice button is a push button whose checked state is its row's
// choice. The system's proxy for the button answers everything else; the
// state is read from the button at each question, so it is always the
// current one. Active Accessibility (oleacc.dll) is loaded when first asked
// for, so that a program nobody asks never loads it.
#pragma once

#include <windows.h>

namespace rivo::win32 {

// Tells listening assistive technology that the button's state changed.
void NotifyStateChanged(HWND button);

// Whether a button is checked, asked at each question with its handle (a
// button gone since answers false).
using CheckedState = bool (*)(HWND button);

// The answer to WM_GETOBJECT for a choice button: for its client object, the
// system's proxy with the checked state added while `checked` says so; 0
// (the system's own answer) for anything else or when Active Accessibility
// is missing.
LRESULT AnswerChoiceObject(HWND button, WPARAM wp, LPARAM lp, CheckedState checked);

}  // namespace rivo::win32
