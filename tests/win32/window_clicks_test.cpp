// The user's scenarios (support/window_cases) on the real Win32 window:
// clicks (BM_CLICK, as a user's click arrives), Tab, Return, Space and
// Escape posted to the focused control and taken through the window's own
// message pump, closing through WM_CLOSE, what the controls paint. The
// window runs loaded on a demo store on drive C; only the shell is the
// scripted one, in front of Win32Shell.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <cstdlib>

#include "support/window/window_cases.h"
#include "win32/loaded_window.h"

namespace rivo::win32 {
namespace {

Color FromColorRef(COLORREF c) {
    return Rgb(GetRValue(c), GetGValue(c), GetBValue(c));
}

class Win32Probe : public rivo::test::WindowProbe {
  public:
    explicit Win32Probe(Win32Window& window) : window_(window) {}

    void Click(const ControlId& id) override {
        SendMessageW(window_.ControlHandle(id), BM_CLICK, 0, 0);
        PumpWaitingMessages(&window_);
    }
    void Tab() override { Key(VK_TAB); }
    void Return() override { Key(VK_RETURN); }
    // Keypad Enter is Return with the extended-key flag.
    void KeypadEnter() override { Key(VK_RETURN, 1 << 24); }
    void Space() override {
        HWND focus = GetFocus();
        PostMessageW(focus, WM_KEYDOWN, VK_SPACE, 1);
        PostMessageW(focus, WM_KEYUP, VK_SPACE, static_cast<LPARAM>(0xC0000001));
        PumpWaitingMessages(&window_);
    }
    void Escape() override { Key(VK_ESCAPE); }
    bool Close() override {
        SendMessageW(window_.hwnd, WM_CLOSE, 0, 0);
        return !IsWindow(window_.hwnd);
    }

    std::optional<ControlId> Focused() override { return window_.IdOf(GetFocus()); }
    bool FocusFrameShown(const ControlId& id) override {
        // The frame's top edge lies in the blank above the box: read from
        // the screen, any pixel there that is not the box's back colour.
        HWND h = window_.ControlHandle(id);
        RedrawWindow(h, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        const COLORREF back = window_.ShownBackColor(id).value_or(0);
        RECT r;
        GetClientRect(h, &r);
        HDC dc = GetDC(h);
        int other = 0;
        for (LONG x = 0; x < r.right; ++x) other += GetPixel(dc, x, 0) != back ? 1 : 0;
        ReleaseDC(h, dc);
        return other > 0;
    }
    Color Painted(const ControlId& id) override {
        // Clear of the focus rectangle, four pixels in.
        HWND h = window_.ControlHandle(id);
        RedrawWindow(h, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        RECT r;
        GetClientRect(h, &r);
        HDC dc = GetDC(h);
        const COLORREF c = GetPixel(dc, 3, r.bottom - 4);
        ReleaseDC(h, dc);
        return FromColorRef(c);
    }
    Color BackColor(const ControlId& id) override {
        return FromColorRef(window_.ShownBackColor(id).value_or(0));
    }
    std::u16string Caption(const ControlId& id) override { return window_.Control(id)->Text(); }
    bool Ticked(const ControlId& id) override {
        return SendMessageW(window_.ControlHandle(id), BM_GETCHECK, 0, 0) == BST_CHECKED;
    }
    bool Enabled(const ControlId& id) override {
        return IsWindowEnabled(window_.ControlHandle(id)) != FALSE;
    }
    bool WindowVisible() override {
        return IsWindow(window_.hwnd) && IsWindowVisible(window_.hwnd);
    }
    bool WindowEnabled() override { return IsWindowEnabled(window_.hwnd) != FALSE; }
    bool Centred() override {
        RECT frame;
        GetWindowRect(window_.hwnd, &frame);
        const double left = (GetSystemMetrics(SM_CXSCREEN) - (frame.right - frame.left)) / 2.0;
        const double top = (GetSystemMetrics(SM_CYSCREEN) - (frame.bottom - frame.top)) / 2.0;
        return std::abs(frame.left - left) <= 1.0 && std::abs(frame.top - top) <= 1.0;
    }

  private:
    void Key(WPARAM key, LPARAM flags = 0) {
        HWND focus = GetFocus();
        PostMessageW(focus ? focus : window_.hwnd, WM_KEYDOWN, key, 1 | flags);
        PumpWaitingMessages(&window_);
    }

    Win32Window& window_;
};

class Win32WindowTest : public test::LoadedWindow {
  protected:
    Win32Probe probe_{window_};
};

class Win32WindowCases : public Win32WindowTest,
                         public ::testing::TestWithParam<rivo::test::WindowCase> {};

TEST_P(Win32WindowCases, Run) {
    rivo::test::WindowUnderTest under{probe_, shell_, app_, drive_};
    GetParam().run(under);
}

INSTANTIATE_TEST_SUITE_P(Scenarios, Win32WindowCases,
                         ::testing::ValuesIn(rivo::test::WindowCases()),
                         [](const ::testing::TestParamInfo<rivo::test::WindowCase>& info) {
                             return info.param.name;
                         });

// What Win32 paints beyond the scenarios: the disabled execute button's
// grey caption and the foot note on its backdrop.
class Win32WindowPaint : public Win32WindowTest, public ::testing::Test {
  protected:
    // How many pixels inside the control's bevel have `color` (copied at
    // once into a bitmap of our own: pixel by pixel from the screen is slow).
    int PixelsOf(HWND h, COLORREF color) {
        RedrawWindow(h, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        RECT r;
        GetClientRect(h, &r);
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = r.right;
        info.bmiHeader.biHeight = -r.bottom;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        void* bits = nullptr;
        HDC screen = GetDC(h);
        HDC memory = CreateCompatibleDC(screen);
        HBITMAP bitmap = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        HGDIOBJ old = SelectObject(memory, bitmap);
        BitBlt(memory, 0, 0, r.right, r.bottom, screen, 0, 0, SRCCOPY);
        GdiFlush();
        const auto* pixel = static_cast<const uint32_t*>(bits);
        // 0x00RRGGBB in the bitmap against COLORREF's 0x00BBGGRR.
        const uint32_t wanted =
            (GetRValue(color) << 16) | (GetGValue(color) << 8) | GetBValue(color);
        // Inside the bevel only: its shadow may be the same grey as the text.
        int count = 0;
        for (LONG y = 3; y < r.bottom - 3; ++y) {
            for (LONG x = 3; x < r.right - 3; ++x) {
                count += (pixel[y * r.right + x] & 0xFFFFFF) == wanted ? 1 : 0;
            }
        }
        SelectObject(memory, old);
        DeleteObject(bitmap);
        DeleteDC(memory);
        ReleaseDC(h, screen);
        return count;
    }
};

TEST_F(Win32WindowPaint, DisabledCaptionIsGreyAndTheFootNoteSitsOnTheBackdrop) {
    HWND execute = window_.ControlHandle(ctl::SSCommand4);
    const COLORREF grey = GetSysColor(COLOR_GRAYTEXT);
    const COLORREF text = GetSysColor(COLOR_BTNTEXT);
    EXPECT_GT(PixelsOf(execute, grey), 0);
    EXPECT_EQ(PixelsOf(execute, text), 0);
    probe_.Click(ctl::SSCommand2[1]);
    probe_.Click(ctl::SSCommand3[0]);
    EXPECT_EQ(PixelsOf(execute, grey), 0);
    EXPECT_GT(PixelsOf(execute, text), 0);

    // The foot note is painted on the light-cyan backdrop.
    HWND note = window_.ControlHandle(ctl::Label1[2]);
    RECT r;
    GetClientRect(note, &r);
    HDC dc = GetDC(note);
    EXPECT_EQ(GetPixel(dc, r.right - 2, r.bottom - 2), RGB(192, 255, 255));
    ReleaseDC(note, dc);
}

}  // namespace
}  // namespace rivo::win32
