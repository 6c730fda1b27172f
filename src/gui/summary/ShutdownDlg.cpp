/*
 * Counts down once a second from 30 and powers the computer off when the count reaches 0.
 * showEvent starts the ticker on the first non-spontaneous show, with one immediate tick. Tick
 * lowers Count and updates the text. At 0 it sets ShuttingDown, disables Cancel and calls
 * ShutDown. reject is ignored while ShuttingDown is set. A refused power-off clears the flag after
 * its message and then rejects the window.
 */
#include "gui/summary/ShutdownDlg.h"

#include "gui/Resources.h"
#include "gui/base/FormHelpers.h"
#include "gui/main/WindowMessage.h"

#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QStyle>
#include <QVBoxLayout>

#include <cstdlib>

namespace corvane::gui {

namespace {

constexpr int kIconSize = 32;

QString CountdownText(int seconds) {
    return CShutdownDlg::tr("This computer will be shutdown in %1 seconds...").arg(seconds);
}

} // namespace

CShutdownDlg::CShutdownDlg(CWindowContext& context, CShutdown& shutdown, QWidget* parent)
    : CMyDialog(context, parent), Shutdown(shutdown), EndProgram([] { std::_Exit(1); }) {
    setWindowTitle(tr("Shutdown"));

    auto* icon = new QLabel(this);
    icon->setPixmap(LoadIcon(IconId::Shutdown).pixmap(kIconSize, kIconSize));
    icon->setObjectName(QStringLiteral("shutdownIcon"));
    icon->setAccessibleName(tr("Shutdown"));
    icon->setAlignment(Qt::AlignTop);

    auto* groupLayout = new QVBoxLayout;
    QGroupBox* group = MakeGroup(this, tr("Status"), {}, groupLayout);
    Status = new QLabel(CountdownText(Count), group);
    Status->setObjectName(QStringLiteral("statusText"));
    Status->setAccessibleName(tr("Status"));
    // Room for the longest count, so the window does not change size while counting.
    Status->setMinimumWidth(Status->fontMetrics().horizontalAdvance(CountdownText(30)) + 8);
    groupLayout->addWidget(Status);

    QDialogButtonBox* buttons = OkCancelRow(this, RowButtons::CancelOnly);
    Cancel = buttons->findChild<QPushButton*>(QStringLiteral("cancel"));

    auto* top = new QHBoxLayout;
    top->addWidget(icon);
    top->addWidget(group, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(buttons);

    Ticker.setInterval(1000);
    connect(&Ticker, &QTimer::timeout, this, &CShutdownDlg::Tick);
}

void CShutdownDlg::showEvent(QShowEvent* event) {
    CMyDialog::showEvent(event);
    // Spontaneous show events come from the window system, for example a restore from minimized.
    // Only the first programmatic show starts the countdown.
    if (Started || event->spontaneous())
        return;
    Started = true;
    // The first tick at once, so the first text shows 29.
    QTimer::singleShot(0, this, &CShutdownDlg::Tick);
    Ticker.start();
}

void CShutdownDlg::Tick() {
    // No tick counts while the window is hidden or after the power-off has begun.
    if (ShuttingDown || !isVisible())
        return;
    --Count;
    Status->setText(CountdownText(Count));
    if (Count > 0)
        return;
    // From here Cancel is disabled and reject ignored, so the countdown cannot be interrupted
    // while the power-off is requested.
    ShuttingDown = true;
    Cancel->setEnabled(false);
    Ticker.stop();
    ShutDown();
}

void CShutdownDlg::ShutDown() {
    const std::error_code error = Shutdown.PowerOff();
    if (!error) {
        EndProgram();
        accept(); // only a replaced end returns
        return;
    }
    // The system said no: the program must not vanish without a word, and it goes on.
    const QString text = tr("The system refused to shut the computer down (%1).")
                             .arg(QString::fromStdString(error.message()));
    OpenMessage(this, text, QMessageBox::Warning, QMessageBox::Ok,
                [this](QMessageBox::StandardButton) {
                    // Cleared before reject, because reject does nothing while ShuttingDown is
                    // set.
                    ShuttingDown = false;
                    reject();
                });
}

void CShutdownDlg::reject() {
    if (ShuttingDown)
        return;
    Ticker.stop();
    CMyDialog::reject();
}

} // namespace corvane::gui
