// Thin typed wrappers over the Win32 controls the window is made of, one
// small class per kind: a label and a raised panel (window classes of the
// program's own, painted here), an owner-drawn colour button and a check
// box (the system's BUTTON class). Each is created from creation arguments
// of its own kind (Label::CreateArgs, ...), keeps its HWND and the look the
// window gave it, and answers the messages its parent receives about it
// (WM_COMMAND, WM_DRAWITEM, WM_CTLCOLOR*): the message procedure of the
// program's own window classes hands each such message to the control it
// concerns before the parent sees it. None knows the window's logic; a
// click goes to the callback the window gave.
#pragma once

#include <windows.h>

#include <functional>
#include <string>

namespace rivo::win32 {

// Where a window goes, what every kind's creation arguments start with.
struct Placement {
    HWND parent = nullptr;  // none for a top-level window
    RECT rect{};            // in the parent's client area (or the screen), pixels
    int id = 0;             // the control id of its notifications
    std::u16string text{};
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
    // The look the window gives: text and back colour (a kind without a
    // text colour of its own keeps only the back colour).
    virtual void SetColors(COLORREF fore, COLORREF back);
    // The colour its background is painted in.
    virtual COLORREF BackColor() const { return 0; }

    // Runs when the user presses the control (buttons and check boxes).
    std::function<void()> onClick;

    // The wrapper of a window of the program's own class or of a control
    // created here; nullptr for any other window.
    static Wnd* FromHandle(HWND handle);

  protected:
    // A message the parent received about this control; false leaves it to
    // the parent's default. A click notification runs onClick.
    virtual bool OnParentMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result);
    // The message handler of the program's own window classes.
    virtual LRESULT OnMessage(UINT msg, WPARAM wp, LPARAM lp);
    // Registers `className` (once) with the handler that routes messages to
    // the Wnd created on it.
    static void RegisterOwnClass(const wchar_t* className);
    void CreateOwn(const wchar_t* className, DWORD style, DWORD exStyle, const Placement& at);
    // Creates a control of a system class whose messages pass through
    // OnSystemMessage before (or instead of) the class's own procedure.
    void CreateSystem(const wchar_t* className, DWORD style, const Placement& at, bool tabStop);
    // A message to a control of a system class; the default hands it to the
    // class's own procedure.
    virtual LRESULT OnSystemMessage(UINT msg, WPARAM wp, LPARAM lp);

    HFONT font_ = nullptr;

  private:
    // Hands a message a parent received about one of its controls
    // (WM_COMMAND, WM_DRAWITEM, WM_CTLCOLOR*) to that control; true with
    // `result` set when the control answered it.
    static bool RouteToControl(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result);
    // The procedure of the program's own classes: the messages about a
    // child control go to that control first, the rest to OnMessage.
    static LRESULT CALLBACK RouteMessage(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
    static LRESULT CALLBACK RouteSystemMessage(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);

    WNDPROC systemProc_ = nullptr;
};

// A window of the program's own class that paints its caption itself on its
// back colour, in its fore colour and font (labels and panels).
class PaintedWnd : public Wnd {
  public:
    void SetColors(COLORREF fore, COLORREF back) override;
    COLORREF BackColor() const override { return back_; }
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
    struct CreateArgs {
        Placement at{};
        // Centred on one line (the title strip) instead of from the top
        // left, wrapped.
        bool centred = false;
    };
    void Create(const CreateArgs& args);

  protected:
    void Paint(HDC dc, RECT client) override;

  private:
    bool centred_ = false;
};

// A raised three-dimensional frame with its back colour and a centred
// caption; a container. The notifications of the controls inside it go to
// those controls, as the top-level window's do.
class Panel : public PaintedWnd {
  public:
    struct CreateArgs {
        Placement at{};
    };
    void Create(const CreateArgs& args);

  protected:
    void Paint(HDC dc, RECT client) override;
};

// A push button that paints its back colour: owner-drawn, raised, sunk
// while pressed, its caption embossed grey while disabled.
class ColorButton : public Wnd {
  public:
    struct CreateArgs {
        Placement at{};
        bool tabStop = false;
        // A choice of a selector row: assistive technology reads it as
        // checked while it is chosen (SetChosen).
        bool choice = false;
    };
    void Create(const CreateArgs& args);
    void SetChosen(bool chosen);
    bool Chosen() const { return chosen_; }
    void SetColors(COLORREF fore, COLORREF back) override;
    COLORREF BackColor() const override { return back_; }
    // Paints the button as WM_DRAWITEM asks.
    void Draw(const DRAWITEMSTRUCT& item) const;

  protected:
    bool OnParentMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override;
    LRESULT OnSystemMessage(UINT msg, WPARAM wp, LPARAM lp) override;

  private:
    COLORREF fore_ = 0;
    COLORREF back_ = 0;
    bool choice_ = false;
    bool chosen_ = false;
};

// A check box that toggles itself when the user clicks it; the program's
// own changes raise no notification. Its caption is clipped away (the
// control is as wide as the box), and with it the system's focus frame, so
// it draws its own around the whole control while it has the focus.
class CheckBox : public Wnd {
  public:
    struct CreateArgs {
        Placement at{};
        bool tabStop = false;
        bool checked = false;
    };
    ~CheckBox() override;
    void Create(const CreateArgs& args);
    void SetChecked(bool checked);
    // The back colour only: the caption is not seen.
    void SetColors(COLORREF fore, COLORREF back) override;
    COLORREF BackColor() const override { return back_; }

  protected:
    bool OnParentMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override;
    LRESULT OnSystemMessage(UINT msg, WPARAM wp, LPARAM lp) override;

  private:
    COLORREF back_ = 0;
    HBRUSH brush_ = nullptr;
};

// Draws `text` centred both ways in `rect`, wrapped at blanks and at the
// text's own line breaks.
void DrawCentredText(HDC dc, RECT rect, const std::wstring& text);

// Marks a window to be painted anew, once it can be seen. A window not yet
// shown (the whole window while it loads) is painted whole when it is
// shown, so nothing is marked before: under Wine each mark is a request to
// its server.
void Repaint(HWND hwnd);

}  // namespace rivo::win32
