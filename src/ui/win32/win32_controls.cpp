// The control wrappers: creation, the painting of the program's own kinds,
// the owner-drawn colour button.
#include "ui/win32/win32_controls.h"

#include <vector>

#include "platform/wide.h"
#include "ui/win32/win32_accessible.h"

namespace rivo::win32 {

namespace {

using platform::Wide;

void Fill(HDC dc, const RECT& rect, COLORREF color) {
    HBRUSH brush = CreateSolidBrush(color);
    FillRect(dc, &rect, brush);
    DeleteObject(brush);
}

// The text of a window as a wide string.
std::wstring WindowText(HWND hwnd) {
    const int length = GetWindowTextLengthW(hwnd);
    std::vector<wchar_t> buffer(static_cast<size_t>(length) + 1);
    const int got = GetWindowTextW(hwnd, buffer.data(), length + 1);
    return std::wstring(buffer.data(), static_cast<size_t>(got > 0 ? got : 0));
}

}  // namespace

// --- Wnd ---------------------------------------------------------------------

Wnd::~Wnd() {
    if (hwnd && IsWindow(hwnd)) {
        // The class's own procedure sees the control's end.
        if (systemProc_) {
            SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(systemProc_));
        }
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
        DestroyWindow(hwnd);
    }
}

void Wnd::SetText(const std::u16string& text) {
    SetWindowTextW(hwnd, Wide(text).c_str());
}

std::u16string Wnd::Text() const {
    return platform::FromWide(WindowText(hwnd));
}

void Wnd::SetFont(HFONT font) {
    font_ = font;
    SendMessageW(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
}

void Wnd::SetEnabled(bool enabled) {
    EnableWindow(hwnd, enabled ? TRUE : FALSE);
}

bool Wnd::IsEnabled() const {
    return IsWindowEnabled(hwnd) != FALSE;
}

RECT Wnd::Bounds() const {
    RECT r{};
    GetWindowRect(hwnd, &r);
    MapWindowPoints(HWND_DESKTOP, GetParent(hwnd), reinterpret_cast<POINT*>(&r), 2);
    return r;
}

LRESULT Wnd::OnMessage(UINT msg, WPARAM wp, LPARAM lp) {
    return DefWindowProcW(hwnd, msg, wp, lp);
}

void Wnd::SetColors(COLORREF /*fore*/, COLORREF /*back*/) {}

Wnd* Wnd::FromHandle(HWND handle) {
    return handle ? reinterpret_cast<Wnd*>(GetWindowLongPtrW(handle, GWLP_USERDATA)) : nullptr;
}

bool Wnd::RouteToControl(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) {
    HWND control = nullptr;
    switch (msg) {
        case WM_COMMAND:
            control = reinterpret_cast<HWND>(lp);
            break;
        case WM_DRAWITEM:
            control = reinterpret_cast<const DRAWITEMSTRUCT*>(lp)->hwndItem;
            break;
        case WM_CTLCOLORSTATIC:
        case WM_CTLCOLORBTN:
            control = reinterpret_cast<HWND>(lp);
            break;
        default:
            return false;
    }
    Wnd* target = FromHandle(control);
    return target && target->OnParentMessage(msg, wp, lp, result);
}

bool Wnd::OnParentMessage(UINT msg, WPARAM wp, LPARAM /*lp*/, LRESULT& result) {
    if (msg != WM_COMMAND || HIWORD(wp) != BN_CLICKED || !onClick) return false;
    onClick();
    result = 0;
    return true;
}

void Wnd::RegisterOwnClass(const wchar_t* className) {
    WNDCLASSEXW existing{};
    existing.cbSize = sizeof existing;
    if (GetClassInfoExW(GetModuleHandleW(nullptr), className, &existing)) return;
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = RouteMessage;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    // The program's icon (resource 1) for the title bar, the task bar and
    // Alt+Tab; none in a program without it, which then shows Windows' own.
    wc.hIcon = LoadIconW(wc.hInstance, MAKEINTRESOURCEW(1));
    wc.hIconSm = static_cast<HICON>(LoadImageW(wc.hInstance, MAKEINTRESOURCEW(1), IMAGE_ICON,
                                               GetSystemMetrics(SM_CXSMICON),
                                               GetSystemMetrics(SM_CYSMICON), LR_DEFAULTCOLOR));
    wc.lpszClassName = className;
    RegisterClassExW(&wc);
}

void Wnd::CreateOwn(const wchar_t* className, DWORD style, DWORD exStyle, const Placement& at) {
    RegisterOwnClass(className);
    const RECT& r = at.rect;
    CreateWindowExW(exStyle, className, Wide(at.text).c_str(), style, r.left, r.top,
                    r.right - r.left, r.bottom - r.top, at.parent,
                    at.parent ? reinterpret_cast<HMENU>(static_cast<INT_PTR>(at.id)) : nullptr,
                    GetModuleHandleW(nullptr), this);
}

void Wnd::CreateSystem(const wchar_t* className, DWORD style, const Placement& at, bool tabStop) {
    const RECT& r = at.rect;
    hwnd = CreateWindowExW(
        0, className, Wide(at.text).c_str(),
        style | WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | (tabStop ? WS_TABSTOP : 0), r.left, r.top,
        r.right - r.left, r.bottom - r.top, at.parent,
        reinterpret_cast<HMENU>(static_cast<INT_PTR>(at.id)), GetModuleHandleW(nullptr), nullptr);
    // The system's classes leave the user data to the program: it names
    // the wrapper, so that a parent finds it (FromHandle).
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    systemProc_ = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(RouteSystemMessage)));
}

LRESULT Wnd::OnSystemMessage(UINT msg, WPARAM wp, LPARAM lp) {
    return CallWindowProcW(systemProc_, hwnd, msg, wp, lp);
}

LRESULT CALLBACK Wnd::RouteSystemMessage(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    Wnd* self = FromHandle(hwnd);
    if (!self) return DefWindowProcW(hwnd, msg, wp, lp);
    return self->OnSystemMessage(msg, wp, lp);
}

LRESULT CALLBACK Wnd::RouteMessage(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_NCCREATE) {
        auto* create = reinterpret_cast<CREATESTRUCTW*>(lp);
        auto* self = static_cast<Wnd*>(create->lpCreateParams);
        self->hwnd = hwnd;
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
    auto* self = reinterpret_cast<Wnd*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (!self) return DefWindowProcW(hwnd, msg, wp, lp);
    // The window and the panels are the only parents: what concerns one of
    // their controls is that control's to answer.
    if (LRESULT result = 0; RouteToControl(msg, wp, lp, result)) return result;
    return self->OnMessage(msg, wp, lp);
}

// --- PaintedWnd ----------------------------------------------------------------

void PaintedWnd::SetColors(COLORREF fore, COLORREF back) {
    fore_ = fore;
    back_ = back;
    Repaint(hwnd);
}

LRESULT PaintedWnd::OnMessage(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
        case WM_ERASEBKGND:
            return 1;
        case WM_SETFONT:
            font_ = reinterpret_cast<HFONT>(wp);
            if (lp) Repaint(hwnd);
            return 0;
        case WM_GETFONT:
            return reinterpret_cast<LRESULT>(font_);
        case WM_SETTEXT: {
            const LRESULT result = DefWindowProcW(hwnd, msg, wp, lp);
            Repaint(hwnd);
            return result;
        }
        case WM_PAINT: {
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(hwnd, &ps);
            RECT client;
            GetClientRect(hwnd, &client);
            Fill(dc, client, back_);
            SetBkMode(dc, TRANSPARENT);
            SetTextColor(dc, fore_);
            HGDIOBJ old = font_ ? SelectObject(dc, font_) : nullptr;
            Paint(dc, client);
            if (old) SelectObject(dc, old);
            EndPaint(hwnd, &ps);
            return 0;
        }
        default:
            return Wnd::OnMessage(msg, wp, lp);
    }
}

// --- Label -------------------------------------------------------------------

void Label::Create(const CreateArgs& args) {
    centred_ = args.centred;
    CreateOwn(L"RivoLabel", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, 0, args.at);
}

void Label::Paint(HDC dc, RECT client) {
    const std::wstring text = WindowText(hwnd);
    const UINT format =
        centred_ ? DT_CENTER | DT_VCENTER | DT_SINGLELINE : DT_LEFT | DT_TOP | DT_WORDBREAK;
    DrawTextW(dc, text.c_str(), -1, &client, format | DT_NOPREFIX);
}

// --- Panel -------------------------------------------------------------------

void Panel::Create(const CreateArgs& args) {
    CreateOwn(L"RivoPanel", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, 0, args.at);
}

void Panel::Paint(HDC dc, RECT client) {
    DrawEdge(dc, &client, EDGE_RAISED, BF_RECT);
    InflateRect(&client, -2, -2);
    DrawCentredText(dc, client, WindowText(hwnd));
}

// --- ColorButton -------------------------------------------------------------

void ColorButton::Create(const CreateArgs& args) {
    choice_ = args.choice;
    CreateSystem(L"BUTTON", BS_PUSHBUTTON | BS_OWNERDRAW, args.at, args.tabStop);
}

void ColorButton::SetColors(COLORREF fore, COLORREF back) {
    fore_ = fore;
    back_ = back;
    Repaint(hwnd);
}

void ColorButton::SetChosen(bool chosen) {
    if (chosen_ == chosen) return;
    chosen_ = chosen;
    if (choice_) NotifyStateChanged(hwnd);
}

LRESULT ColorButton::OnSystemMessage(UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_GETOBJECT && choice_) {
        // Asked through the handle at each question: an object a screen
        // reader keeps may outlive the button.
        const CheckedState chosen = [](HWND button) {
            const auto* self = dynamic_cast<const ColorButton*>(FromHandle(button));
            return self && self->chosen_;
        };
        if (const LRESULT answer = AnswerChoiceObject(hwnd, wp, lp, chosen)) return answer;
    }
    return Wnd::OnSystemMessage(msg, wp, lp);
}

bool ColorButton::OnParentMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) {
    if (msg != WM_DRAWITEM) return Wnd::OnParentMessage(msg, wp, lp, result);
    Draw(*reinterpret_cast<const DRAWITEMSTRUCT*>(lp));
    result = TRUE;
    return true;
}

void ColorButton::Draw(const DRAWITEMSTRUCT& item) const {
    HDC dc = item.hDC;
    RECT rect = item.rcItem;
    const bool pressed = (item.itemState & ODS_SELECTED) != 0;
    const bool disabled = (item.itemState & ODS_DISABLED) != 0;
    Fill(dc, rect, back_);
    DrawEdge(dc, &rect, pressed ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);

    RECT text = rect;
    InflateRect(&text, -2, -2);
    if (pressed) OffsetRect(&text, 1, 1);
    SetBkMode(dc, TRANSPARENT);
    HGDIOBJ old = font_ ? SelectObject(dc, font_) : nullptr;
    const std::wstring caption = WindowText(item.hwndItem);
    if (disabled) {
        // Embossed as Windows draws disabled text: a light copy one pixel
        // down and right, the grey text over it.
        RECT light = text;
        OffsetRect(&light, 1, 1);
        SetTextColor(dc, GetSysColor(COLOR_BTNHIGHLIGHT));
        DrawCentredText(dc, light, caption);
        SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
    } else {
        SetTextColor(dc, fore_);
    }
    DrawCentredText(dc, text, caption);
    if (old) SelectObject(dc, old);

    if ((item.itemState & ODS_FOCUS) && !(item.itemState & ODS_NOFOCUSRECT)) {
        RECT focus = rect;
        InflateRect(&focus, -4, -4);
        DrawFocusRect(dc, &focus);
    }
}

// --- CheckBox ----------------------------------------------------------------

CheckBox::~CheckBox() {
    if (brush_) DeleteObject(brush_);
}

void CheckBox::Create(const CreateArgs& args) {
    CreateSystem(L"BUTTON", BS_AUTOCHECKBOX, args.at, args.tabStop);
    SetChecked(args.checked);
}

LRESULT CheckBox::OnSystemMessage(UINT msg, WPARAM wp, LPARAM lp) {
    const LRESULT result = Wnd::OnSystemMessage(msg, wp, lp);
    switch (msg) {
        case WM_SETFOCUS:
        case WM_KILLFOCUS:
        case BM_SETCHECK:
        case BM_SETSTATE:
        case WM_ENABLE:
            // The system draws these changes straight onto the box, and its
            // focus frame around the clipped caption: the box is painted
            // anew, with the frame of its own.
            Repaint(hwnd);
            break;
        case WM_PAINT:
            if (GetFocus() == hwnd) {
                RECT client;
                GetClientRect(hwnd, &client);
                HDC dc = GetDC(hwnd);
                DrawFocusRect(dc, &client);
                ReleaseDC(hwnd, dc);
            }
            break;
        default:
            break;
    }
    return result;
}

void CheckBox::SetChecked(bool checked) {
    SendMessageW(hwnd, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
}

void CheckBox::SetColors(COLORREF /*fore*/, COLORREF back) {
    back_ = back;
    if (brush_) DeleteObject(brush_);
    brush_ = CreateSolidBrush(back);
    Repaint(hwnd);
}

bool CheckBox::OnParentMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) {
    if (msg != WM_CTLCOLORSTATIC && msg != WM_CTLCOLORBTN) {
        return Wnd::OnParentMessage(msg, wp, lp, result);
    }
    SetBkColor(reinterpret_cast<HDC>(wp), back_);
    result = reinterpret_cast<LRESULT>(brush_);
    return true;
}

// --- Painting ----------------------------------------------------------------

void Repaint(HWND hwnd) {
    if (IsWindowVisible(hwnd)) InvalidateRect(hwnd, nullptr, TRUE);
}

// --- Text --------------------------------------------------------------------

void DrawCentredText(HDC dc, RECT rect, const std::wstring& text) {
    if (text.empty()) return;
    constexpr UINT kFormat = DT_CENTER | DT_WORDBREAK | DT_NOPREFIX;
    RECT measured = rect;
    DrawTextW(dc, text.c_str(), -1, &measured, kFormat | DT_CALCRECT);
    const int height = measured.bottom - measured.top;
    RECT placed = rect;
    placed.top = rect.top + (rect.bottom - rect.top - height) / 2;
    placed.bottom = placed.top + height;
    DrawTextW(dc, text.c_str(), -1, &placed, kFormat);
}

}  // namespace rivo::win32
