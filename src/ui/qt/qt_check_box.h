// The window's check boxes, drawn as Windows draws a check box: a 13 x 13
// pixel box with a sunken edge at the left of the control's rectangle,
// centred from top to bottom, white inside, with a black tick when ticked.
// The caption is kept (it names the box to assistive technology) but the
// rectangle is only as wide as the box, so it is not seen; a click anywhere
// in the rectangle toggles the box. With the focus, a dotted frame is drawn
// around the control.
#pragma once

#include <QCheckBox>

namespace rivo::qt {

class QtCheckBox : public QCheckBox {
    Q_OBJECT

  public:
    QtCheckBox(const QString& caption, QWidget* parent);

    // The box's rectangle inside the control.
    QRect BoxRect() const;
    // The dotted frame drawn while the box has the focus: the control's
    // whole rectangle (13 x 24 pixels on the window), edge pixels included.
    QRect FocusRect() const;

  protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override;
};

}  // namespace rivo::qt
