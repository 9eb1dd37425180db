// The view port realized on the Win32 window.
#include "ui/win32/win32_view.h"

#include "ui/win32/win32_style.h"

namespace rivo::win32 {

void Win32View::SetCaption(const ControlId& id, const std::u16string& caption) {
    window_.SetCaption(id, caption);
}

void Win32View::SetBackColor(const ControlId& id, const Color& color) {
    window_.SetBackColor(id, color);
}

void Win32View::SetValue(const ControlId& id, int16_t value) {
    window_.SetValue(id, value);
}

void Win32View::SetChosen(const ControlId& id, bool chosen) {
    window_.SetChosen(id, chosen);
}

void Win32View::SetEnabled(const ControlId& id, bool enabled) {
    window_.SetControlEnabled(id, enabled);
}

void Win32View::SetWindowEnabled(bool enabled) {
    window_.SetEnabled(enabled);
}

RECT Win32View::Frame() const {
    RECT r{};
    GetWindowRect(window_.hwnd, &r);
    return r;
}

float Win32View::Twips(int pixels) const {
    return PixelsToTwips(pixels, window_.Dpi());
}

// The outer frame counts, as the window system gives it.
float Win32View::WindowLeft() {
    return Twips(Frame().left);
}

float Win32View::WindowTop() {
    return Twips(Frame().top);
}

// A negative position (a screen smaller than the window) is applied as it is.
void Win32View::SetWindowLeft(float twips) {
    SetWindowPos(window_.hwnd, nullptr, TwipsToPixels(twips, window_.Dpi()), Frame().top, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void Win32View::SetWindowTop(float twips) {
    SetWindowPos(window_.hwnd, nullptr, Frame().left, TwipsToPixels(twips, window_.Dpi()), 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

float Win32View::WindowWidth() {
    const RECT r = Frame();
    return Twips(r.right - r.left);
}

float Win32View::WindowHeight() {
    const RECT r = Frame();
    return Twips(r.bottom - r.top);
}

float Win32View::ScreenWidth() {
    return Twips(GetSystemMetrics(SM_CXSCREEN));
}

float Win32View::ScreenHeight() {
    return Twips(GetSystemMetrics(SM_CYSCREEN));
}

}  // namespace rivo::win32
