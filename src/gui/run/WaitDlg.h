// CWaitDlg: the small window that waits until one or two of a run's flags drop, or until a
// question says the wait is over, counting the seconds in its caption. Its Cancel only says that
// the user stopped waiting; the opener decides what that means.
#pragma once

#include "gui/base/MyDialog.h"

#include <QTimer>

#include <atomic>
#include <cstdint>
#include <functional>

class QLabel;

namespace corvane::gui {

class CWaitDlg final : public CMyDialog {
    Q_OBJECT
  public:
    // Closes with OK once both flags are 0. A missing `watchB` counts as 0. The flags must
    // outlive the window.
    CWaitDlg(CWindowContext& context, const QString& text, const std::atomic<int>& watchA,
             const std::atomic<int>* watchB = nullptr, QWidget* parent = nullptr);
    // Closes with OK once `waiting` returns false; it is asked on the window's thread and
    // must hold what it asks by value or by id, never by a reference into a model.
    CWaitDlg(CWindowContext& context, const QString& text, std::function<bool()> waiting,
             QWidget* parent = nullptr);

    // Seconds for the caption's count; a monotonic clock unless a test sets its own.
    using SecondsClock = std::function<std::int64_t()>;
    void SetClock(SecondsClock clock) { Clock = std::move(clock); }

    QString Text() const;

  protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

  private:
    void Tick();

    std::function<bool()> Waiting;
    QLabel* StatusText;
    QTimer Timer;
    SecondsClock Clock;
    std::int64_t Opened = 0;
    bool Started = false;
};

} // namespace corvane::gui
