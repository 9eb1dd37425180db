// The raised panel: QFrame draws the bevel from a palette built on the back
// colour (so the light and dark edges suit it); the caption is drawn on top.
#include "ui/qt/qt_panel.h"

#include <QPainter>
#include <QPalette>

namespace rivo::qt {

QtPanel::QtPanel(QWidget* parent) : QFrame(parent) {
    setFrameStyle(QFrame::Panel | QFrame::Raised);
    setLineWidth(2);
    setAutoFillBackground(true);
    setFocusPolicy(Qt::NoFocus);
}

void QtPanel::SetCaption(const QString& caption) {
    caption_ = caption;
    // Screen readers read the panel by its caption (the current settings and
    // the headings are panels).
    setAccessibleName(caption);
    update();
}

void QtPanel::SetColors(const QColor& fore, const QColor& back) {
    fore_ = fore;
    back_ = back;
    QPalette pal(back, back);
    pal.setColor(QPalette::WindowText, fore);
    pal.setColor(QPalette::Text, fore);
    setPalette(pal);
    update();
}

void QtPanel::paintEvent(QPaintEvent* event) {
    QFrame::paintEvent(event);
    if (caption_.isEmpty()) return;
    QPainter painter(this);
    painter.setPen(fore_);
    painter.setFont(font());
    painter.drawText(contentsRect(), Qt::AlignCenter | Qt::TextWordWrap, caption_);
}

}  // namespace rivo::qt
