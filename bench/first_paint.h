// Ends a start-up benchmark program once its window is fully painted: an
// application-wide event filter that, at the first paint of a top-level
// widget, queues the end of the event loop. The queued call runs after the
// paint pass that the event belongs to, so every child has been painted and
// the picture handed to the platform by then. A program that never paints
// leaves its event loop after ten seconds; Painted() tells.
#pragma once

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

namespace rivo::bench {

class QuitAfterFirstPaint : public QObject {
  public:
    explicit QuitAfterFirstPaint(QApplication& app) {
        app.installEventFilter(this);
        QTimer::singleShot(10000, &app, [] { QCoreApplication::quit(); });
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!painted_ && event->type() == QEvent::Paint && watched->isWidgetType() &&
            static_cast<QWidget*>(watched)->isWindow()) {
            painted_ = true;
            QTimer::singleShot(0, qApp, [] { QCoreApplication::quit(); });
        }
        return false;
    }

    bool Painted() const { return painted_; }

  private:
    bool painted_ = false;
};

}  // namespace rivo::bench
