// Thin typed wrappers over the Win32 controls the window is made of, one
// small class per kind: a label and a raised panel (window classes of the
// program's own, painted here), an owner-drawn colour button and a check
// box (the system's BUTTON class). Each keeps its HWND and the look the
// window gave it; none knows the window's logic.
#pragma once

#include <windows.h>

#include <string>

namespace rivo::win32 {

// Where a control goes and what it starts with.
struct ControlArgs {
    HWND parent = nullptr;
    RECT rect{};  // in the parent's client area, pixels
    int id = 0;   // the control id of its notifications
    std::u16string text;
    bool tabStop = false;
};

// Any window: its handle and what every kind shares.
class Wnd {
  public:
    Wnd() = default;
    virtual ~Wnd();
    Wnd(const Wnd&) = delete;
    Wnd& operator=(const Wnd&) = delete;

    HWND hwnd = nullptr;

    void SetText(const std::u16string& text);
    std::u16string Text() const;
    void SetFont(HFONT font);
    HFONT Font() const { return font_; }
    void SetEnabled(bool enabled);
    bool IsEnabled() const;
    // The rectangle in the parent's client area.
    RECT Bounds() const;

  protected:
    // The message handler of the program's own window classes.
    virtual LRESULT OnMessage(UINT msg, WPARAM wp, LPARAM lp);
    // Registers `className` (once) with the handler that routes messages to
    // the Wnd created on it.
    static void RegisterOwnClass(const wchar_t* className);
    void CreateOwn(const wchar_t* className, DWORD style, DWORD exStyle, const ControlArgs& args);
    void CreateSystem(const wchar_t* className, DWORD style, const ControlArgs& args);

    HFONT font_ = nullptr;

  private:
    static LRESULT CALLBACK RouteMessage(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
};

// A window of the program's own class that paints its caption itself on its
// back colour, in its fore colour and font (labels and panels).
class PaintedWnd : public Wnd {
  public:
    void SetColors(COLORREF fore, COLORREF back);
    COLORREF BackColor() const { return back_; }
    COLORREF ForeColor() const { return fore_; }

  protected:
    LRESULT OnMessage(UINT msg, WPARAM wp, LPARAM lp) override;
    // Paints the whole client area; the back colour is filled already and
    // the font, fore colour and transparent text background are selected.
    virtual void Paint(HDC dc, RECT client) = 0;

  private:
    COLORREF fore_ = 0;
    COLORREF back_ = 0;
};

// A caption drawn on a filled rectangle; never takes the focus.
class Label : public PaintedWnd {
  public:
    void Create(const ControlArgs& args);
    // Centred on one line (the title strip) instead of from the top left,
    // wrapped.
    void SetCentred(bool centred) { centred_ = centred; }

  protected:
    void Paint(HDC dc, RECT client) override;

  private:
    bool centred_ = false;
};

// A raised three-dimensional frame with its back colour and a centred
// caption; a container. The notifications of the controls inside it go on
// to the top-level window, which handles them all.
class Panel : public PaintedWnd {
  public:
    void Create(const ControlArgs& args);

  protected:
    LRESULT OnMessage(UINT msg, WPARAM wp, LPARAM lp) override;
    void Paint(HDC dc, RECT client) override;
};

// A push button that paints its back colour: owner-drawn, raised, sunk
// while pressed, its caption embossed grey while disabled.
class ColorButton : public Wnd {
  public:
    void Create(const ControlArgs& args);
    void SetColors(COLORREF fore, COLORREF back);
    COLORREF BackColor() const { return back_; }
    // Paints the button as WM_DRAWITEM asks.
    void Draw(const DRAWITEMSTRUCT& item) const;

  private:
    COLORREF fore_ = 0;
    COLORREF back_ = 0;
};

// A check box that toggles itself when the user clicks it; the program's
// own changes raise no notification.
class CheckBox : public Wnd {
  public:
    ~CheckBox() override;
    void Create(const ControlArgs& args);
    void SetChecked(bool checked);
    bool IsChecked() const;
    void SetBackColor(COLORREF back);
    COLORREF BackColor() const { return back_; }
    // The brush its parent answers WM_CTLCOLORSTATIC with.
    HBRUSH BackBrush() const { return brush_; }

  private:
    COLORREF back_ = 0;
    HBRUSH brush_ = nullptr;
};

// Draws `text` centred both ways in `rect`, wrapped at blanks and at the
// text's own line breaks.
void DrawCentredText(HDC dc, RECT rect, const std::wstring& text);

}  // namespace rivo::win32
