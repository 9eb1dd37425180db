// The real Win32 window is built from the control table: every control sits
// in its container at its twip rectangle converted at the window's DPI,
// carries its caption, colours, font and enabled state, is drawn in the
// table's order and takes the focus in the table's order.
#include <gtest/gtest.h>
#include <windows.h>

#include <cmath>
#include <string>
#include <vector>

#include "app/control_table.h"
#include "ui/win32/win32_style.h"
#include "ui/win32/win32_window.h"

namespace rivo::win32 {
namespace {

std::string Name(const ControlId& id) {
    std::string name(id.name.begin(), id.name.end());
    if (id.index != kNoIndex) name += "(" + std::to_string(id.index) + ")";
    return name;
}

// The table's rectangle in pixels at `dpi`: position and size each
// converted and rounded (at 96 dpi the table's twips divide by 15 exactly).
RECT Expected(const ControlSpec& row, int dpi) {
    auto px = [dpi](int32_t twips) { return static_cast<LONG>(std::lround(twips * dpi / 1440.0)); };
    const LONG left = px(row.left);
    const LONG top = px(row.top);
    return RECT{left, top, left + px(row.width), top + px(row.height)};
}

bool SameRect(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

std::wstring ClassOf(HWND hwnd) {
    wchar_t name[64] = {};
    GetClassNameW(hwnd, name, 64);
    return name;
}

TEST(Win32WindowLayout, WindowHasTheTablesClientSizeCaptionAndFixedFrame) {
    Win32Window window(96);
    RECT client;
    GetClientRect(window.hwnd, &client);
    EXPECT_EQ(client.right, 792);
    EXPECT_EQ(client.bottom, 557);
    EXPECT_EQ(window.Text(), u"軽減税率使用区分変更");
    const LONG style = GetWindowLongW(window.hwnd, GWL_STYLE);
    EXPECT_FALSE(style & WS_THICKFRAME);
    EXPECT_FALSE(style & WS_MAXIMIZEBOX);
    EXPECT_FALSE(IsWindowVisible(window.hwnd));
    EXPECT_EQ(window.ShownBackColor({kWindowName, kNoIndex}), RGB(0, 128, 128));
}

TEST(Win32WindowLayout, EveryControlSitsInItsContainerAtItsTwipsAt96And144Dpi) {
    for (int dpi : {96, 144}) {
        SCOPED_TRACE(dpi);
        Win32Window window(dpi);
        for (const ControlSpec& row : ControlTable()) {
            if (row.kind == ControlKind::Window) continue;
            SCOPED_TRACE(Name(row.id));
            Wnd* w = window.Control(row.id);
            ASSERT_NE(w, nullptr);
            EXPECT_EQ(GetParent(w->hwnd), window.ControlHandle({row.container, kNoIndex}));
            const RECT got = w->Bounds();
            const RECT want = Expected(row, dpi);
            if (dpi == 96) {
                const RECT fifteenths{row.left / 15, row.top / 15, (row.left + row.width) / 15,
                                      (row.top + row.height) / 15};
                EXPECT_TRUE(SameRect(got, fifteenths));
            }
            EXPECT_TRUE(SameRect(got, want)) << got.left << "," << got.top << "," << got.right
                                             << "," << got.bottom << " != " << want.left << ","
                                             << want.top << "," << want.right << "," << want.bottom;
            // A check box, which shows no caption, carries its accessible name.
            EXPECT_EQ(w->Text(),
                      row.kind == ControlKind::CheckBox ? row.accessibleName : row.caption);
            EXPECT_EQ(w->IsEnabled(), row.enabled);
            EXPECT_EQ(ClassOf(w->hwnd), row.kind == ControlKind::Label   ? L"RivoLabel"
                                        : row.kind == ControlKind::Panel ? L"RivoPanel"
                                                                         : L"Button");
        }
    }
}

TEST(Win32WindowLayout, ButtonsAreOwnerDrawnAndCheckBoxesToggleThemselves) {
    Win32Window window(96);
    for (const ControlSpec& row : ControlTable()) {
        SCOPED_TRACE(Name(row.id));
        const LONG style = GetWindowLongW(window.ControlHandle(row.id), GWL_STYLE);
        if (row.kind == ControlKind::PushButton) {
            EXPECT_EQ(style & BS_TYPEMASK, BS_OWNERDRAW);
        } else if (row.kind == ControlKind::CheckBox) {
            EXPECT_EQ(style & BS_TYPEMASK, BS_AUTOCHECKBOX);
        }
    }
}

TEST(Win32WindowLayout, ColoursAreTheTablesAndSeeThroughLabelsShowWhatIsUnderThem) {
    Win32Window window(96);
    const COLORREF cyan = RGB(192, 255, 255);
    for (const ControlSpec& row : ControlTable()) {
        if (row.kind == ControlKind::Window || !row.backColor) continue;
        SCOPED_TRACE(Name(row.id));
        if (row.seeThrough) continue;
        EXPECT_EQ(window.ShownBackColor(row.id), ToColorRef(*row.backColor));
    }
    // The foot note lies on the light-cyan backdrop, not on the window's
    // dark cyan; the hints on their panel.
    EXPECT_EQ(window.ShownBackColor(ctl::Label1[2]), cyan);
    EXPECT_EQ(window.ShownBackColor(ctl::Label1[0]), cyan);
    EXPECT_EQ(window.ShownBackColor(ctl::Label1[1]), cyan);
    // A colour the program sets replaces the table's.
    window.SetBackColor(ctl::Label5, Rgb(0, 134, 189));
    EXPECT_EQ(window.ShownBackColor(ctl::Label5), RGB(0, 134, 189));
}

TEST(Win32WindowLayout, FontsAreTheTablesAtTheDpi) {
    Win32Window window(96);
    for (const ControlSpec& row : ControlTable()) {
        if (!row.font || row.kind == ControlKind::Window) continue;
        SCOPED_TRACE(Name(row.id));
        auto font =
            reinterpret_cast<HFONT>(SendMessageW(window.ControlHandle(row.id), WM_GETFONT, 0, 0));
        ASSERT_NE(font, nullptr);
        LOGFONTW lf{};
        ASSERT_NE(GetObjectW(font, sizeof lf, &lf), 0);
        EXPECT_EQ(std::u16string(lf.lfFaceName, lf.lfFaceName + wcslen(lf.lfFaceName)),
                  row.font->face);
        EXPECT_EQ(lf.lfHeight, -TwipsToPixels(row.font->points * 20.0, 96));
        EXPECT_EQ(lf.lfWeight, row.font->bold ? FW_BOLD : FW_NORMAL);
        EXPECT_EQ(lf.lfItalic != 0, row.font->italic);
        EXPECT_EQ(lf.lfCharSet, 128);
    }
    // Panels and check boxes have no font of their own: the window's.
    auto panelFont = SendMessageW(window.ControlHandle(ctl::SSPanel3), WM_GETFONT, 0, 0);
    EXPECT_EQ(reinterpret_cast<HFONT>(panelFont), window.Font());
}

TEST(Win32WindowLayout, FocusMovesInTheTablesOrderNotTheOrderOfCreation) {
    Win32Window window(96);
    window.Show();
    const std::vector<ControlId> order{ctl::SSCommand5,    ctl::SSCommand4,    ctl::SSCommand2[0],
                                       ctl::Check2[0],     ctl::SSCommand2[1], ctl::Check2[1],
                                       ctl::SSCommand3[0], ctl::Check1[0],     ctl::SSCommand3[1],
                                       ctl::Check1[1]};
    // The disabled execute button is passed over until it is enabled.
    EXPECT_EQ(GetFocus(), window.ControlHandle(order[0]));
    EXPECT_EQ(window.NextInFocusOrder(window.ControlHandle(order[0]), false),
              window.ControlHandle(order[2]));
    window.SetEnabled(ctl::SSCommand4, true);

    // Tab as the user presses it, through the window's own key handling.
    for (size_t i = 1; i <= order.size(); ++i) {
        const ControlId& expected = order[i % order.size()];
        SCOPED_TRACE(Name(expected));
        MSG tab{GetFocus(), WM_KEYDOWN, VK_TAB, 0, 0, {0, 0}};
        EXPECT_TRUE(window.PreTranslate(tab));
        EXPECT_EQ(GetFocus(), window.ControlHandle(expected));
    }
    EXPECT_EQ(window.NextInFocusOrder(window.ControlHandle(order[0]), true),
              window.ControlHandle(order.back()));
    // Labels and panels never take the focus.
    for (const ControlSpec& row : ControlTable()) {
        if (row.kind == ControlKind::Label || row.kind == ControlKind::Panel) {
            EXPECT_EQ(GetWindowLongW(window.ControlHandle(row.id), GWL_STYLE) & WS_TABSTOP, 0)
                << Name(row.id);
        }
    }
}

}  // namespace
}  // namespace rivo::win32
