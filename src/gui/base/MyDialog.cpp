#include "gui/base/MyDialog.h"

#include <QKeyEvent>
#include <QShowEvent>

namespace corvane::gui {

CMyDialog::CMyDialog(CWindowContext& context, QWidget* parent)
    : QDialog(parent), CServicedWindow(context, *this) {}

CMyDialog::~CMyDialog() = default;

void CMyDialog::SetResizable(bool resizable) {
    Resizable = resizable;
    setSizeGripEnabled(resizable);
}

void CMyDialog::accept() {
    ResultCode = ResultOk;
    QDialog::accept();
}

void CMyDialog::reject() {
    ResultCode = ResultCancel;
    QDialog::reject();
}

void CMyDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    Services.WindowShown(*event, Resizable);
}

void CMyDialog::keyPressEvent(QKeyEvent* event) {
    // Escape while typing in a multi-line edit does not close the window.
    if (Services.TakesEscape(*event)) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void CMyDialog::moveEvent(QMoveEvent* event) {
    QDialog::moveEvent(event);
    Services.WindowMoved();
}

// Windows that watch their own controls pass the rest on here.
bool CMyDialog::eventFilter(QObject* watched, QEvent* event) {
    return QDialog::eventFilter(watched, event);
}

} // namespace corvane::gui
