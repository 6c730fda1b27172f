/*
 * Starts nothing by itself: CListFill::Start decides between a direct fill and a thread fill and
 * opens the waiting window. A Rejected finish of that window rejects the list's window too. Stop
 * and the destructor both stop Work, so no queued rows arrive afterwards.
 */
#include "gui/summary/ListFill.h"

#include "gui/base/MyDialog.h"
#include "gui/base/Strings.h"
#include "gui/run/WaitDlg.h"

namespace corvane::gui {

CListFill::CListFill(CMyDialog& window) : Window(window), Work(&window) {}

CListFill::~CListFill() {
    Work.Stop();
}

void CListFill::OpenWaitWindow() {
    auto* wait =
        new CWaitDlg(Window.Context(), Text(TextId::CreatingListItems), Running, nullptr, &Window);
    wait->setAttribute(Qt::WA_DeleteOnClose);
    wait->setWindowModality(Qt::WindowModal);
    QObject::connect(wait, &QDialog::finished, &Window, [this](int result) {
        Waiting = nullptr;
        if (result == QDialog::Rejected)
            Window.reject();
    });
    Waiting = wait;
    wait->open();
}

void CListFill::Stop() {
    // Rows still queued are dropped; the thread ends at its next row.
    Work.Stop();
    Running.store(0);
    if (QDialog* wait = Waiting) {
        Waiting = nullptr;
        // Disconnecting first keeps the close of the waiting window from running the handler
        // above, which would reject the list's window.
        wait->disconnect(&Window);
        wait->close();
    }
}

} // namespace corvane::gui
