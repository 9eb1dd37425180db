// The check box painted in Windows' classic look.
#include "ui/qt/qt_check_box.h"

#include <QPainter>
#include <QPen>

namespace rivo::qt {

namespace {

// The size of the box at 96 dots per inch, edge included.
constexpr int kBoxSize = 13;

// The tick, 7 x 7 pixels, row by row from the top: each row's first and last
// column.
constexpr int kTick[7][2] = {{6, 6}, {5, 6}, {0, 0}, {0, 1}, {0, 4}, {1, 3}, {2, 2}};
// Rows 2 to 4 have a second run: the right arm of the tick.
constexpr int kTickRight[7][2] = {{-1, -1}, {-1, -1}, {4, 6}, {3, 5}, {-1, -1}, {-1, -1}, {-1, -1}};

}  // namespace

QtCheckBox::QtCheckBox(const QString& caption, QWidget* parent) : QCheckBox(caption, parent) {}

QRect QtCheckBox::BoxRect() const {
    return QRect(0, (height() - kBoxSize) / 2, kBoxSize, kBoxSize);
}

void QtCheckBox::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QRect box = BoxRect();
    const int l = box.left();
    const int t = box.top();
    const int r = box.right();
    const int b = box.bottom();
    // The sunken edge: grey and white outside, dark grey and light grey
    // inside, shadows on the top and left.
    p.setPen(QColor(128, 128, 128));
    p.drawLine(l, t, r - 1, t);
    p.drawLine(l, t, l, b - 1);
    p.setPen(QColor(255, 255, 255));
    p.drawLine(l, b, r, b);
    p.drawLine(r, t, r, b);
    p.setPen(QColor(64, 64, 64));
    p.drawLine(l + 1, t + 1, r - 2, t + 1);
    p.drawLine(l + 1, t + 1, l + 1, b - 2);
    p.setPen(QColor(212, 208, 200));
    p.drawLine(l + 1, b - 1, r - 1, b - 1);
    p.drawLine(r - 1, t + 1, r - 1, b - 1);
    p.fillRect(QRect(l + 2, t + 2, kBoxSize - 4, kBoxSize - 4),
               isDown() ? QColor(212, 208, 200) : QColor(255, 255, 255));
    if (isChecked()) {
        p.setPen(QColor(0, 0, 0));
        const int x0 = l + 3;
        const int y0 = t + 3;
        for (int row = 0; row < 7; ++row) {
            p.drawLine(x0 + kTick[row][0], y0 + row, x0 + kTick[row][1], y0 + row);
            if (kTickRight[row][0] >= 0) {
                p.drawLine(x0 + kTickRight[row][0], y0 + row, x0 + kTickRight[row][1], y0 + row);
            }
        }
    }
    if (hasFocus()) {
        // The caption that would carry the focus frame is not seen: the frame
        // goes around the whole control, the box and the blank above and
        // below it.
        p.setPen(QPen(QColor(0, 0, 0), 1, Qt::DotLine));
        p.drawRect(FocusRect());
    }
}

QRect QtCheckBox::FocusRect() const {
    return rect().adjusted(0, 0, -1, -1);
}

bool QtCheckBox::hitButton(const QPoint& pos) const {
    return rect().contains(pos);
}

}  // namespace rivo::qt
