// Builds the window's controls from the control table and keeps their look
// in step with what the window's logic sets.
#include "ui/win32/win32_window.h"

#include <algorithm>

#include "ui/win32/win32_style.h"

namespace rivo::win32 {

namespace {

constexpr int kFirstCommandId = 100;
constexpr DWORD kWindowStyle =
    WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN;

bool Contains(const ControlSpec& outer, const ControlSpec& inner) {
    return outer.left <= inner.left && outer.top <= inner.top &&
           outer.left + outer.width >= inner.left + inner.width &&
           outer.top + outer.height >= inner.top + inner.height;
}

std::u16string FontKey(const FontSpec& font) {
    std::u16string key = font.face;
    key += u'|';
    for (char c : std::to_string(font.points)) key += static_cast<char16_t>(c);
    key += font.bold ? u"|b" : u"|-";
    key += font.italic ? u"|i" : u"|-";
    return key;
}

}  // namespace

Win32Window::Win32Window(int dpi) : dpi_(dpi > 0 ? dpi : ScreenDpi()) {
    Build();
}

Win32Window::~Win32Window() {
    // The controls go with the window; the fonts and brush they draw with
    // only afterwards.
    if (hwnd && IsWindow(hwnd)) DestroyWindow(hwnd);
    entries_.clear();
    for (auto& [key, font] : fonts_) DeleteObject(font);
    if (windowBrush_) DeleteObject(windowBrush_);
}

void Win32Window::Build() {
    const std::vector<ControlSpec>& table = ControlTable();
    const ControlSpec& window = table.front();
    windowBack_ = window.backColor ? ToColorRef(*window.backColor) : GetSysColor(COLOR_BTNFACE);
    windowBrush_ = CreateSolidBrush(windowBack_);

    RECT frame{0, 0, TwipsToPixels(window.width, dpi_), TwipsToPixels(window.height, dpi_)};
    AdjustWindowRectEx(&frame, kWindowStyle, FALSE, 0);
    CreateOwn(L"RivoWindow", kWindowStyle, 0,
              Placement{.rect = RECT{0, 0, frame.right - frame.left, frame.bottom - frame.top},
                        .text = window.caption});
    if (window.font) SetFont(FontFor(*window.font));
    if (window.backColor) backColors_[window.id] = *window.backColor;

    std::map<std::u16string, HWND> containers{{window.id.name, hwnd}};
    int commandId = kFirstCommandId;
    for (const ControlSpec& row : table) {
        if (row.kind == ControlKind::Window) continue;
        auto container = containers.find(row.container);
        MakeControl(row, container == containers.end() ? hwnd : container->second, commandId++);
        if (row.kind == ControlKind::Panel) containers[row.id.name] = entries_.back().wnd->hwnd;
    }
    ResolveSeeThroughLabels();
    ApplyDrawingOrder();

    // The focus order is the table's, whatever the order of creation.
    std::vector<const Entry*> focusable;
    for (const Entry& e : entries_) {
        if (e.control->tabIndex >= 0) focusable.push_back(&e);
    }
    std::stable_sort(focusable.begin(), focusable.end(), [](const Entry* a, const Entry* b) {
        return a->control->tabIndex < b->control->tabIndex;
    });
    for (const Entry* e : focusable) focusOrder_.push_back(e->wnd->hwnd);
}

void Win32Window::MakeControl(const ControlSpec& row, HWND container, int commandId) {
    const int left = TwipsToPixels(row.left, dpi_);
    const int top = TwipsToPixels(row.top, dpi_);
    // Active Accessibility reads a control's window text as its name; a
    // check box shows no caption, so its text is the name the table gives.
    const Placement at{
        .parent = container,
        .rect = RECT{left, top, left + TwipsToPixels(row.width, dpi_),
                     top + TwipsToPixels(row.height, dpi_)},
        .id = commandId,
        .text = row.kind == ControlKind::CheckBox && !row.accessibleName.empty()
                    ? row.accessibleName
                    : row.caption,
    };
    const bool tabStop = row.tabIndex >= 0;

    Entry entry;
    entry.control = &row;
    switch (row.kind) {
        case ControlKind::Label: {
            auto label = std::make_unique<Label>();
            label->Create({.at = at, .centred = row.centred});
            entry.label = label.get();
            entry.wnd = std::move(label);
            break;
        }
        case ControlKind::PushButton: {
            auto button = std::make_unique<ColorButton>();
            button->Create({.at = at, .tabStop = tabStop, .choice = row.choice});
            entry.button = button.get();
            entry.wnd = std::move(button);
            break;
        }
        case ControlKind::CheckBox: {
            auto box = std::make_unique<CheckBox>();
            box->Create({.at = at, .tabStop = tabStop, .checked = row.value != 0});
            entry.checkBox = box.get();
            entry.wnd = std::move(box);
            break;
        }
        case ControlKind::Panel: {
            auto panel = std::make_unique<Panel>();
            panel->Create({.at = at});
            entry.wnd = std::move(panel);
            break;
        }
        case ControlKind::Window:
            return;
    }
    Wnd& w = *entry.wnd;
    if (row.kind == ControlKind::PushButton || row.kind == ControlKind::CheckBox) {
        const ControlId id = row.id;
        w.onClick = [this, id] { Clicked(id); };
    }
    entries_.push_back(std::move(entry));
    w.SetFont(row.font ? FontFor(*row.font) : font_);
    w.SetEnabled(row.enabled);
    const Color back = row.backColor.value_or(Sys(SystemColor::WindowBackground));
    SetBackColor(row.id, back);
}

void Win32Window::Clicked(const ControlId& id) {
    if (input_) input_->Click(id);
}

HFONT Win32Window::FontFor(const FontSpec& font) {
    const std::u16string key = FontKey(font);
    auto it = fonts_.find(key);
    if (it != fonts_.end()) return it->second;
    HFONT made = MakeFont(font, dpi_);
    fonts_.emplace(key, made);
    return made;
}

void Win32Window::ApplyDrawingOrder() {
    // A later entry of the table is drawn over an earlier one: each goes on
    // top of its siblings in turn.
    std::vector<const Entry*> ordered;
    for (const Entry& e : entries_) ordered.push_back(&e);
    std::stable_sort(ordered.begin(), ordered.end(), [](const Entry* a, const Entry* b) {
        return a->control->zOrder < b->control->zOrder;
    });
    for (const Entry* e : ordered) {
        SetWindowPos(e->wnd->hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
}

void Win32Window::Show() {
    ShowWindow(hwnd, SW_SHOW);
    UpdateWindow(hwnd);
    if (HWND first = NextInFocusOrder(nullptr, false)) SetFocus(first);
}

Win32Window::Entry* Win32Window::Find(const ControlId& id) {
    for (Entry& e : entries_) {
        if (e.control->id == id) return &e;
    }
    return nullptr;
}

const Win32Window::Entry* Win32Window::Find(const ControlId& id) const {
    for (const Entry& e : entries_) {
        if (e.control->id == id) return &e;
    }
    return nullptr;
}

Wnd* Win32Window::Control(const ControlId& id) const {
    const Entry* e = Find(id);
    return e ? e->wnd.get() : nullptr;
}

HWND Win32Window::ControlHandle(const ControlId& id) const {
    if (id.name == kWindowName) return hwnd;
    const Wnd* w = Control(id);
    return w ? w->hwnd : nullptr;
}

std::optional<ControlId> Win32Window::IdOf(HWND handle) const {
    for (const Entry& e : entries_) {
        if (e.wnd->hwnd == handle) return e.control->id;
    }
    return std::nullopt;
}

void Win32Window::SetCaption(const ControlId& id, const std::u16string& caption) {
    if (id.name == kWindowName) {
        SetText(caption);
    } else if (Wnd* w = Control(id)) {
        w->SetText(caption);
    }
}

void Win32Window::SetBackColor(const ControlId& id, const Color& color) {
    backColors_[id] = color;
    if (id.name == kWindowName) {
        windowBack_ = ToColorRef(color);
        if (windowBrush_) DeleteObject(windowBrush_);
        windowBrush_ = CreateSolidBrush(windowBack_);
        Repaint(hwnd);
        ResolveSeeThroughLabels();
        return;
    }
    Entry* e = Find(id);
    if (!e) return;
    const ControlSpec& row = *e->control;
    // A see-through label takes the colour of what lies under it instead.
    if (!row.seeThrough) {
        const Color text = row.kind == ControlKind::PushButton ? Sys(SystemColor::ButtonText)
                                                               : Sys(SystemColor::WindowText);
        e->wnd->SetColors(ToColorRef(row.foreColor.value_or(text)), ToColorRef(color));
    }
    ResolveSeeThroughLabels();
}

void Win32Window::ResolveSeeThroughLabels() {
    for (Entry& e : entries_) {
        if (!e.label || !e.control->seeThrough) continue;
        const COLORREF fore =
            ToColorRef(e.control->foreColor.value_or(Sys(SystemColor::WindowText)));
        const COLORREF under = UnderlyingColor(*e.control);
        if (e.label->BackColor() != under || e.label->ForeColor() != fore) {
            e.label->SetColors(fore, under);
        }
    }
}

COLORREF Win32Window::UnderlyingColor(const ControlSpec& label) const {
    std::optional<COLORREF> under;
    for (const Entry& e : entries_) {
        if (e.control == &label) break;
        if (e.control->container != label.container || !Contains(*e.control, label)) continue;
        auto back = backColors_.find(e.control->id);
        if (back == backColors_.end() || e.control->seeThrough) continue;
        if (e.control->zOrder < label.zOrder) under = ToColorRef(back->second);
    }
    return under.value_or(BackOf(label.container));
}

COLORREF Win32Window::BackOf(const std::u16string& containerName) const {
    if (containerName == kWindowName) return windowBack_;
    auto back = backColors_.find(ControlId{containerName, kNoIndex});
    return back == backColors_.end() ? windowBack_ : ToColorRef(back->second);
}

std::optional<COLORREF> Win32Window::ShownBackColor(const ControlId& id) const {
    if (id.name == kWindowName) return windowBack_;
    const Entry* e = Find(id);
    if (!e) return std::nullopt;
    return e->wnd->BackColor();
}

void Win32Window::SetValue(const ControlId& id, int16_t value) {
    Entry* e = Find(id);
    if (e && e->checkBox) e->checkBox->SetChecked(value != 0);
}

void Win32Window::SetEnabled(const ControlId& id, bool enabled) {
    if (Wnd* w = Control(id)) w->SetEnabled(enabled);
}

void Win32Window::SetWindowEnabled(bool enabled) {
    SetEnabled(enabled);
}

RECT Win32Window::Frame() const {
    RECT r{};
    GetWindowRect(hwnd, &r);
    return r;
}

float Win32Window::Twips(int pixels) const {
    return PixelsToTwips(pixels, dpi_);
}

float Win32Window::WindowLeft() {
    return Twips(Frame().left);
}

float Win32Window::WindowTop() {
    return Twips(Frame().top);
}

void Win32Window::SetWindowLeft(float twips) {
    SetWindowPos(hwnd, nullptr, TwipsToPixels(twips, dpi_), Frame().top, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void Win32Window::SetWindowTop(float twips) {
    SetWindowPos(hwnd, nullptr, Frame().left, TwipsToPixels(twips, dpi_), 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

float Win32Window::WindowWidth() {
    const RECT r = Frame();
    return Twips(r.right - r.left);
}

float Win32Window::WindowHeight() {
    const RECT r = Frame();
    return Twips(r.bottom - r.top);
}

float Win32Window::ScreenWidth() {
    return Twips(GetSystemMetrics(SM_CXSCREEN));
}

float Win32Window::ScreenHeight() {
    return Twips(GetSystemMetrics(SM_CYSCREEN));
}

void Win32Window::SetChosen(const ControlId& id, bool chosen) {
    if (Entry* e = Find(id); e && e->button) e->button->SetChosen(chosen);
}

bool Win32Window::Chosen(const ControlId& id) const {
    const Entry* e = Find(id);
    return e && e->button && e->button->Chosen();
}

HWND Win32Window::NextInFocusOrder(HWND from, bool backwards) const {
    const int n = static_cast<int>(focusOrder_.size());
    if (n == 0) return nullptr;
    auto at = std::find(focusOrder_.begin(), focusOrder_.end(), from);
    int i =
        at == focusOrder_.end() ? (backwards ? n : -1) : static_cast<int>(at - focusOrder_.begin());
    for (int step = 0; step < n; ++step) {
        i = (i + (backwards ? n - 1 : 1)) % n;
        HWND candidate = focusOrder_[static_cast<size_t>(i)];
        const bool visible = (GetWindowLongW(candidate, GWL_STYLE) & WS_VISIBLE) != 0;
        if (visible && IsWindowEnabled(candidate)) return candidate;
    }
    return nullptr;
}

bool Win32Window::PreTranslate(const MSG& msg) {
    if (msg.message != WM_KEYDOWN) return false;
    if (msg.hwnd != hwnd && !IsChild(hwnd, msg.hwnd)) return false;
    if (msg.wParam == VK_TAB) {
        const bool backwards = GetKeyState(VK_SHIFT) < 0;
        if (HWND next = NextInFocusOrder(GetFocus(), backwards)) SetFocus(next);
        return true;
    }
    if (msg.wParam == VK_RETURN) {
        // What Space does: the button is pressed, the check box toggles and
        // notifies. BUTTON controls outside a dialog take no Return.
        const Wnd* focused = FromHandle(msg.hwnd);
        if (!focused || !focused->onClick || !IsWindowEnabled(msg.hwnd)) return false;
        SendMessageW(msg.hwnd, BM_CLICK, 0, 0);
        return true;
    }
    return false;
}

LRESULT Win32Window::OnMessage(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
        case WM_ERASEBKGND: {
            RECT client;
            GetClientRect(hwnd, &client);
            FillRect(reinterpret_cast<HDC>(wp), &client, windowBrush_);
            return 1;
        }
        case WM_ACTIVATE:
            // As a dialog does: the control that had the focus gets it back
            // when the window is active again (after a message box).
            if (LOWORD(wp) == WA_INACTIVE) {
                HWND focus = GetFocus();
                if (focus && IsChild(hwnd, focus)) savedFocus_ = focus;
            } else {
                HWND focus = savedFocus_ && IsWindowEnabled(savedFocus_)
                                 ? savedFocus_
                                 : NextInFocusOrder(nullptr, false);
                if (focus) SetFocus(focus);
            }
            return 0;
        case WM_CLOSE:
            // The program says whether the window goes (once unloaded, it
            // always does); without one it simply goes.
            if (input_ && !input_->Close()) return 0;
            DestroyWindow(hwnd);
            return 0;
        case WM_DESTROY:
            if (quitOnDestroy_) PostQuitMessage(0);
            return 0;
        default:
            return Wnd::OnMessage(msg, wp, lp);
    }
}

}  // namespace rivo::win32
