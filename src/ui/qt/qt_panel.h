// The three-dimensional panel of the window: a rectangle with a raised
// bevelled frame, its back colour, and an optional caption centred in its
// fore colour. Panels hold other controls and never take the focus.
#pragma once

#include <QColor>
#include <QFrame>
#include <QString>

namespace rivo::qt {

class QtPanel : public QFrame {
    Q_OBJECT

  public:
    explicit QtPanel(QWidget* parent);

    void SetCaption(const QString& caption);
    QString Caption() const { return caption_; }
    void SetColors(const QColor& fore, const QColor& back);
    QColor BackColor() const { return back_; }
    QColor ForeColor() const { return fore_; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QString caption_;
    QColor fore_;
    QColor back_;
};

}  // namespace rivo::qt
