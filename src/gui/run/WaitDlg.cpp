/*
 * Shows a modal-over-parent window with a status text and a Cancel button, and closes it with OK
 * once a waiting test turns false. The two constructors differ only in that test: the flag form
 * wraps one or two atomic flags in a lambda and delegates to the function form. A 250 ms QTimer,
 * started on the first show, calls Tick, which either accepts or rewrites the caption with the
 * seconds since opening. Tick reads the time from Clock, which is MonotonicSeconds unless SetClock
 * replaces it. done stops the timer on OK and Cancel alike.
 */
#include "gui/run/WaitDlg.h"

#include "gui/base/FormHelpers.h"

#include "paths/Format.h"

#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <chrono>
#include <utility>

namespace corvane::gui {

namespace {

// The poll interval: a flag that drops shows up at most this late.
constexpr int kTickMs = 250;

std::int64_t MonotonicSeconds() {
    using namespace std::chrono;
    // A steady clock cannot step back, so a system time change cannot make the caption count
    // negative.
    return duration_cast<seconds>(steady_clock::now().time_since_epoch()).count();
}

QString Caption(std::int64_t seconds) {
    // The caption shows the elapsed seconds through FormatElapsed with an hours:minutes:seconds
    // pattern.
    return CWaitDlg::tr("Progress [%1]")
        .arg(QString::fromStdString(FormatElapsed(seconds, "%H:%M:%S")));
}

} // namespace

// The lambda holds the first flag by reference and the second flag by pointer, so both flags must
// outlive the window.
CWaitDlg::CWaitDlg(CWindowContext& context, const QString& text, const std::atomic<int>& watchA,
                   const std::atomic<int>* watchB, QWidget* parent)
    : CWaitDlg(
          context, text,
          [&watchA, watchB] { return watchA.load() != 0 || (watchB && watchB->load() != 0); },
          parent) {}

CWaitDlg::CWaitDlg(CWindowContext& context, const QString& text, std::function<bool()> waiting,
                   QWidget* parent)
    : CMyDialog(context, parent), Waiting(std::move(waiting)), Clock(MonotonicSeconds) {
    // Over the run window only: the tray icon's "Cancel Action..." stays reachable.
    setWindowModality(Qt::WindowModal);
    // Shows a zero count until the first Tick replaces it.
    setWindowTitle(Caption(0));

    StatusText = new QLabel(text, this);
    StatusText->setObjectName(QStringLiteral("statusText"));
    StatusText->setMinimumWidth(DialogUnits(150, 0).width());

    auto* statusLayout = new QVBoxLayout;
    statusLayout->addWidget(StatusText);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(MakeGroup(this, tr("Status"), {}, statusLayout));
    layout->addWidget(OkCancelRow(this, RowButtons::CancelOnly));

    Timer.setInterval(kTickMs);
    connect(&Timer, &QTimer::timeout, this, &CWaitDlg::Tick);
}

QString CWaitDlg::Text() const {
    return StatusText->text();
}

void CWaitDlg::showEvent(QShowEvent* event) {
    CMyDialog::showEvent(event);
    // A hide and a later show must not reset the opening time or start the timer a second time.
    if (Started)
        return;
    Started = true;
    Opened = Clock();
    // Queued, so the first check runs as soon as the event loop is free and not a full interval
    // later. An already finished wait closes almost at once.
    QMetaObject::invokeMethod(this, &CWaitDlg::Tick, Qt::QueuedConnection);
    Timer.start();
}

void CWaitDlg::done(int result) {
    // Stops the timer first, so no Tick runs after the result is set.
    Timer.stop();
    CMyDialog::done(result);
}

void CWaitDlg::Tick() {
    // Skips a tick that is still queued after the window has been hidden.
    if (!isVisible())
        return;
    if (!Waiting()) {
        accept();
        return;
    }
    // For example, opened at clock 1000 and ticked at 1075, this shows Caption(75).
    setWindowTitle(Caption(Clock() - Opened));
}

} // namespace corvane::gui
