// The window frm_RIVO on the screen: a fixed-size Qt widget whose controls
// are built from the control table (geometry, captions, colours, fonts,
// initial state, focus order, drawing order and presentation all come from
// there). User clicks, Return or Space on a focused button or check box and
// closing the window through the window system go to the WindowInput given;
// changes made by the program never raise a click. It is the program's view:
// what frm_RIVO sets on its controls goes to the widgets, and the window's
// position and size and the screen's size are read in pixels and given in
// twips (15 twips a pixel).
#pragma once

#include <QColor>
#include <QMargins>
#include <QRect>
#include <QWidget>
#include <map>
#include <optional>
#include <string>

#include "app/app_window.h"
#include "app/control_table.h"
#include "app/view.h"

class QCloseEvent;

namespace rivo::qt {

class QtWindow : public QWidget, public View {
    Q_OBJECT

  public:
    explicit QtWindow(QWidget* parent = nullptr);

    // Where the user's clicks and closes go (the program's AppWindow).
    void SetInput(WindowInput* input) { input_ = input; }

    // The widget realizing a control; nullptr when there is none.
    QWidget* Control(const ControlId& id) const;
    // The object name Qt knows a control by: "SSCommand5", "SSCommand2_1".
    static QString ObjectName(const ControlId& id);

    // --- View ------------------------------------------------------------------
    void SetCaption(const ControlId& id, const std::u16string& caption) override;
    void SetBackColor(const ControlId& id, const Color& color) override;
    void SetValue(const ControlId& id, int16_t value) override;
    void SetEnabled(const ControlId& id, bool enabled) override;
    void SetChosen(const ControlId& id, bool chosen) override;
    void SetWindowEnabled(bool enabled) override;
    // The outer frame counts, as the window system gives it or, before the
    // window is first shown, as the window manager says it will be. A
    // negative position (a screen smaller than the window) is applied as it
    // is.
    float WindowLeft() override;
    float WindowTop() override;
    void SetWindowLeft(float twips) override;
    void SetWindowTop(float twips) override;
    float WindowWidth() override;
    float WindowHeight() override;
    float ScreenWidth() override;
    float ScreenHeight() override;

    // The back colour last given to a control (from the table or the program).
    std::optional<QColor> BackColor(const ControlId& id) const;

    // The window's outer rectangle, frame included, in screen pixels. Before
    // the window is first shown the frame is the one the window manager says
    // it will add (none without a window manager).
    QRect OuterGeometry();
    // Places the window so that its outer top left corner is at `topLeft`.
    void MoveOuterTo(const QPoint& topLeft);

  protected:
    void closeEvent(QCloseEvent* event) override;
    // Return and keypad Enter on a focused button or check box press it, as
    // Space does.
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void Build();
    QWidget* MakeControl(const ControlSpec& row, QWidget* container);
    void ApplyTabOrder();
    void ApplyDrawingOrder();
    void Clicked(const ControlId& id);

    WindowInput* input_ = nullptr;
    std::map<ControlId, QWidget*> controls_;
    std::map<ControlId, QColor> backColors_;
    // The window manager's frame, asked for once before the first show.
    std::optional<QMargins> frameBeforeShow_;
};

}  // namespace rivo::qt
