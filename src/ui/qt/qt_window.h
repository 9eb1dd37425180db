// The window frm_RIVO on the screen: a fixed-size Qt widget whose controls
// are built from the control table (geometry, captions, colours, fonts,
// initial state, focus order, drawing order and presentation all come from
// there). User clicks, Return or Space on a focused button or check box and
// closing the window through the window system go to the WindowInput given;
// changes made by the program never raise a click.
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

class QCloseEvent;

namespace rivo::qt {

class QtWindow : public QWidget {
    Q_OBJECT

  public:
    explicit QtWindow(QWidget* parent = nullptr);

    // Where the user's clicks and closes go (the program's AppWindow).
    void SetInput(WindowInput* input) { input_ = input; }

    // The widget realizing a control; nullptr when there is none.
    QWidget* Control(const ControlId& id) const;
    // The object name Qt knows a control by: "SSCommand5", "SSCommand2_1".
    static QString ObjectName(const ControlId& id);

    void SetCaption(const ControlId& id, const std::u16string& caption);
    void SetBackColor(const ControlId& id, const Color& color);
    void SetValue(const ControlId& id, int16_t value);
    void SetEnabled(const ControlId& id, bool enabled);
    void SetChosen(const ControlId& id, bool chosen);
    // The back colour last given to a control (from the table or the program).
    std::optional<QColor> BackColor(const ControlId& id) const;

    // The window's outer rectangle, frame included, in screen pixels. Before
    // the window is first shown the frame is the one the window manager says
    // it will add (none without a window manager).
    QRect OuterGeometry();
    // Places the window so that its outer top left corner is at `topLeft`.
    void MoveOuterTo(const QPoint& topLeft);

    // The window's unload step has run: it leaves the screen and a later
    // close through the window system does nothing more.
    void MarkUnloaded();
    bool Unloaded() const { return unloaded_; }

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
    bool unloaded_ = false;
    // The window manager's frame, asked for once before the first show.
    std::optional<QMargins> frameBeforeShow_;
};

}  // namespace rivo::qt
