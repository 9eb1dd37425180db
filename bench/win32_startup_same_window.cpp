// The same-window floor of rivo.exe's start-up under Wine: rivo's window as
// it stands after its load step on the demo store, written out by hand in
// plain Win32 (no layout table, no window logic, no database), from the
// process's start to its first paint. Every caption, colour, font and
// rectangle is the one rivo.exe shows at 96 dots per inch: painted labels
// and raised panels of a window class of their own (WM_PAINT), owner-drawn
// colour buttons, check boxes on their panel's colour; the current settings
// read "通常", "8%", "8%" and the foot note is in two lines.
#include <windows.h>

#include <commctrl.h>

#include "win32_first_paint.h"

namespace {

// What a painted child (label or panel) draws: its colours, font and whether
// it is a raised panel with a centred caption or a label.
struct Look {
    COLORREF fore;
    COLORREF back;
    HFONT font;
    enum Kind { TopLeft, CentredLine, RaisedPanel } kind;
};

// The colours of the owner-drawn buttons, by command id.
struct ButtonColors {
    COLORREF fore;
    COLORREF back;
    HFONT font;
};
ButtonColors g_buttons[8];
HBRUSH g_windowBrush;
HBRUSH g_checkBrush;
COLORREF g_checkBack;

void Fill(HDC dc, const RECT& rect, COLORREF color) {
    HBRUSH brush = CreateSolidBrush(color);
    FillRect(dc, &rect, brush);
    DeleteObject(brush);
}

void DrawCentred(HDC dc, RECT rect, const wchar_t* text) {
    if (!text[0]) return;
    constexpr UINT kFormat = DT_CENTER | DT_WORDBREAK | DT_NOPREFIX;
    RECT measured = rect;
    DrawTextW(dc, text, -1, &measured, kFormat | DT_CALCRECT);
    const int height = measured.bottom - measured.top;
    rect.top += (rect.bottom - rect.top - height) / 2;
    rect.bottom = rect.top + height;
    DrawTextW(dc, text, -1, &rect, kFormat);
}

LRESULT CALLBACK PaintedProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
        case WM_NCCREATE:
            SetWindowLongPtrW(
                hwnd, GWLP_USERDATA,
                reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTW*>(lp)->lpCreateParams));
            break;
        case WM_ERASEBKGND:
            return 1;
        // Panels hold buttons and check boxes: their notices go to the window.
        case WM_COMMAND:
        case WM_DRAWITEM:
        case WM_CTLCOLORSTATIC:
        case WM_CTLCOLORBTN:
            return SendMessageW(GetAncestor(hwnd, GA_ROOT), msg, wp, lp);
        case WM_PAINT: {
            const auto* look =
                reinterpret_cast<const Look*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
            wchar_t text[128];
            GetWindowTextW(hwnd, text, 128);
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(hwnd, &ps);
            RECT client;
            GetClientRect(hwnd, &client);
            Fill(dc, client, look->back);
            SetBkMode(dc, TRANSPARENT);
            SetTextColor(dc, look->fore);
            HGDIOBJ old = SelectObject(dc, look->font);
            if (look->kind == Look::RaisedPanel) {
                DrawEdge(dc, &client, EDGE_RAISED, BF_RECT);
                InflateRect(&client, -2, -2);
                DrawCentred(dc, client, text);
            } else if (look->kind == Look::CentredLine) {
                DrawTextW(dc, text, -1, &client,
                          DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
            } else {
                DrawTextW(dc, text, -1, &client, DT_LEFT | DT_TOP | DT_WORDBREAK | DT_NOPREFIX);
            }
            SelectObject(dc, old);
            EndPaint(hwnd, &ps);
            return 0;
        }
        default:
            break;
    }
    return DefWindowProcW(hwnd, msg, wp, lp);
}

void DrawButton(const DRAWITEMSTRUCT& item) {
    const ButtonColors& colors = g_buttons[item.CtlID - 100];
    HDC dc = item.hDC;
    RECT rect = item.rcItem;
    const bool pressed = (item.itemState & ODS_SELECTED) != 0;
    Fill(dc, rect, colors.back);
    DrawEdge(dc, &rect, pressed ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
    RECT text = rect;
    InflateRect(&text, -2, -2);
    if (pressed) OffsetRect(&text, 1, 1);
    wchar_t caption[16];
    GetWindowTextW(item.hwndItem, caption, 16);
    SetBkMode(dc, TRANSPARENT);
    HGDIOBJ old = SelectObject(dc, colors.font);
    if (item.itemState & ODS_DISABLED) {
        RECT light = text;
        OffsetRect(&light, 1, 1);
        SetTextColor(dc, GetSysColor(COLOR_BTNHIGHLIGHT));
        DrawCentred(dc, light, caption);
        SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
    } else {
        SetTextColor(dc, colors.fore);
    }
    DrawCentred(dc, text, caption);
    SelectObject(dc, old);
    if ((item.itemState & ODS_FOCUS) && !(item.itemState & ODS_NOFOCUSRECT)) {
        RECT focus = rect;
        InflateRect(&focus, -4, -4);
        DrawFocusRect(dc, &focus);
    }
}

LRESULT CALLBACK WindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
        case WM_ERASEBKGND: {
            RECT client;
            GetClientRect(hwnd, &client);
            FillRect(reinterpret_cast<HDC>(wp), &client, g_windowBrush);
            return 1;
        }
        case WM_DRAWITEM:
            DrawButton(*reinterpret_cast<const DRAWITEMSTRUCT*>(lp));
            return TRUE;
        case WM_CTLCOLORSTATIC:
        case WM_CTLCOLORBTN:
            SetBkColor(reinterpret_cast<HDC>(wp), g_checkBack);
            return reinterpret_cast<LRESULT>(g_checkBrush);
        default:
            return DefWindowProcW(hwnd, msg, wp, lp);
    }
}

HFONT Gothic(int pixels, bool bold, bool italic) {
    return CreateFontW(-pixels, 0, 0, 0, bold ? FW_BOLD : FW_NORMAL, italic ? TRUE : FALSE, FALSE,
                       FALSE, SHIFTJIS_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                       DEFAULT_QUALITY, FIXED_PITCH | FF_MODERN, L"ＭＳ ゴシック");
}

// A child on top of the siblings made before it, as later controls are
// drawn over earlier ones.
HWND Child(const wchar_t* cls, const wchar_t* text, DWORD style, HWND parent, int x, int y, int w,
           int h, int id, void* param) {
    HWND child = CreateWindowExW(0, cls, text, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | style, x,
                                 y, w, h, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                                 GetModuleHandleW(nullptr), param);
    SetWindowPos(child, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    return child;
}

HWND Painted(Look* look, const wchar_t* text, HWND parent, int x, int y, int w, int h) {
    const DWORD style = look->kind == Look::RaisedPanel ? WS_CLIPCHILDREN : 0;
    return Child(L"SamePainted", text, style, parent, x, y, w, h, 0, look);
}

HWND Button(const wchar_t* text, HWND parent, int x, int y, int w, int h, int id, COLORREF fore,
            COLORREF back, HFONT font) {
    g_buttons[id - 100] = {fore, back, font};
    HWND button = Child(L"BUTTON", text, BS_PUSHBUTTON | BS_OWNERDRAW | WS_TABSTOP, parent, x, y, w,
                        h, id, nullptr);
    SendMessageW(button, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    return button;
}

void CheckBox(HWND parent, int x, int y, int id, HFONT font) {
    HWND box = Child(L"BUTTON", L"Check1", BS_AUTOCHECKBOX | WS_TABSTOP, parent, x, y, 13, 24, id,
                     nullptr);
    SendMessageW(box, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);

    const COLORREF text = GetSysColor(COLOR_WINDOWTEXT);
    const COLORREF buttonText = GetSysColor(COLOR_BTNTEXT);
    const COLORREF highlight = GetSysColor(COLOR_HIGHLIGHT);
    const COLORREF cyan = RGB(192, 255, 255), green = RGB(192, 255, 192);
    const COLORREF white = RGB(255, 255, 255);
    HFONT windowFont = Gothic(24, true, false);
    HFONT buttonFont = Gothic(24, false, false);
    HFONT titleFont = Gothic(37, false, true);
    HFONT hintFont = Gothic(19, true, false);
    g_windowBrush = CreateSolidBrush(RGB(0, 128, 128));
    g_checkBack = cyan;
    g_checkBrush = CreateSolidBrush(cyan);

    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = WindowProc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    wc.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(1));
    wc.hIconSm = static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(1), IMAGE_ICON,
                                               GetSystemMetrics(SM_CXSMICON),
                                               GetSystemMetrics(SM_CYSMICON), LR_DEFAULTCOLOR));
    wc.lpszClassName = L"SameWindow";
    RegisterClassExW(&wc);
    wc.lpfnWndProc = PaintedProc;
    wc.hIcon = nullptr;
    wc.hIconSm = nullptr;
    wc.lpszClassName = L"SamePainted";
    RegisterClassExW(&wc);

    const DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN;
    RECT frame{0, 0, 792, 557};
    AdjustWindowRectEx(&frame, style, FALSE, 0);
    const int width = frame.right - frame.left, height = frame.bottom - frame.top;
    HWND window = CreateWindowExW(0, L"SameWindow", L"軽減税率使用区分変更", style,
                                  (GetSystemMetrics(SM_CXSCREEN) - width) / 2,
                                  (GetSystemMetrics(SM_CYSCREEN) - height) / 2, width, height,
                                  nullptr, nullptr, instance, nullptr);
    SendMessageW(window, WM_SETFONT, reinterpret_cast<WPARAM>(windowFont), FALSE);

    // The title strip, the exit button over its left end, the backdrop.
    Look title{GetSysColor(COLOR_HIGHLIGHTTEXT), RGB(0, 134, 189), titleFont, Look::CentredLine};
    Painted(&title, L"軽減税率使用区分変更", window, 22, 6, 759, 45);
    HWND exit =
        Button(L"終了", window, 10, 6, 93, 47, 100, buttonText, RGB(192, 192, 255), buttonFont);
    Look backdrop{text, cyan, windowFont, Look::TopLeft};
    Painted(&backdrop, L"", window, 10, 54, 771, 445);

    // The current settings: headings on top, the store's values below.
    Look settingsLook{buttonText, cyan, windowFont, Look::RaisedPanel};
    HWND settings = Painted(&settingsLook, L"", window, 22, 80, 651, 93);
    Look heading{white, highlight, windowFont, Look::RaisedPanel};
    Look value{buttonText, white, windowFont, Look::RaisedPanel};
    Painted(&heading, L"現在のレジ設定", settings, 8, 8, 201, 75);
    Painted(&heading, L"消費税取扱区分", settings, 210, 8, 187, 37);
    Painted(&heading, L"通常税率", settings, 398, 8, 111, 37);
    Painted(&heading, L"軽減税率", settings, 510, 8, 111, 37);
    Painted(&value, L"通常", settings, 210, 46, 187, 37);
    Painted(&value, L"8%", settings, 398, 46, 111, 37);
    Painted(&value, L"8%", settings, 510, 46, 111, 37);

    // The two selector rows: "する" and "しない", each with its check box,
    // and the hint under each row (on the panel's colour).
    HWND selectors = Painted(&settingsLook, L"", window, 22, 206, 651, 197);
    Look rowName{text, green, windowFont, Look::RaisedPanel};
    Look hint{text, cyan, hintFont, Look::TopLeft};
    const int rowTops[2] = {16, 106};
    const wchar_t* const rowNames[2] = {L"軽減税率取扱", L"通常税率を１０％に"};
    const int hintLefts[2] = {318, 316};
    for (int row = 0; row < 2; ++row) {
        const int top = rowTops[row];
        Painted(&rowName, rowNames[row], selectors, 10, top, 287, 59);
        Button(L"する", selectors, 318, top, 91, 59, 101 + 3 * row, buttonText, green, buttonFont);
        CheckBox(selectors, 418, top + 16, 200 + 2 * row, windowFont);
        Button(L"しない", selectors, 444, top, 91, 59, 102 + 3 * row, buttonText, green,
               buttonFont);
        CheckBox(selectors, 544, top + 16, 201 + 2 * row, windowFont);
        Painted(&hint, L"※いずれかを選択する", selectors, hintLefts[row], top + 66, 233, 21);
    }

    HWND run =
        Button(L"実行", window, 686, 272, 89, 97, 107, buttonText, RGB(255, 128, 255), buttonFont);
    EnableWindow(run, FALSE);
    Look note{RGB(255, 0, 0), cyan, hintFont, Look::TopLeft};
    Painted(&note,
            L"注意）軽減税率の対象商品は、「店販登録」で軽減税率\r\n"
            L"　　　対象区分の変更を忘れずに行って下さい！",
            window, 34, 422, 643, 41);

    ShowWindow(window, SW_SHOW);
    UpdateWindow(window);
    SetFocus(exit);
    rivo::bench::EndAfterFirstPaint(window);
}
