// CToolTips: the tooltips of one window's controls. A tip shows after the process's tooltip
// delay, read anew each time the pointer enters a control so that a changed setting applies
// to windows already open; it is wrapped at 300 pixels, stays up to 30 seconds, and shows at
// once when the pointer moves from one control's tip straight to the next control.
#pragma once

#include "gui/base/WindowContext.h"

#include <QObject>
#include <QPointer>
#include <QTimer>

class QWidget;

namespace corvane::gui {

class CToolTips : public QObject {
    Q_OBJECT
  public:
    static constexpr int kMaxWidth = 300;   // pixels
    static constexpr int kShowTime = 30000; // milliseconds before a tip goes away

    CToolTips(const CDialogValues& values, QObject* parent = nullptr);

    // Gives `control` its tip (also its tooltip property, which screen readers announce).
    void Add(QWidget* control, const QString& text);

    // The control whose tip waits to show, and after how many milliseconds; -1 when none.
    QWidget* PendingControl() const { return Timer.isActive() ? Target.data() : nullptr; }
    int PendingDelay() const { return Timer.isActive() ? Timer.interval() : -1; }

    // `text` broken into lines of at most `width` pixels in the tooltip font.
    static QString Wrap(const QString& text, int width = kMaxWidth);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void Arm(QWidget* control);
    void Disarm(bool hideShown);
    void Show();

    const CDialogValues& Values;
    QTimer Timer;
    QPointer<QWidget> Target;
    QPointer<QWidget> Shown;   // the control whose tip is up
    bool ReshowAtOnce = false; // a tip was up when the pointer left its control
};

} // namespace corvane::gui
