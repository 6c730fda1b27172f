#include "gui/base/MyDialog.h"

#include "gui/base/Strings.h"
#include "settings/RegistryKey.h"

#include <QEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QShowEvent>
#include <QTextEdit>

namespace corvane::gui {

namespace {
constexpr const char* kControlIdProperty = "controlId";
}

CMyDialog::CMyDialog(CWindowContext& context, QWidget* parent)
    : QDialog(parent), WindowContext(context) {
    installEventFilter(this);
}

void CMyDialog::SetControlId(QWidget* control, int id) {
    control->setProperty(kControlIdProperty, id);
}

int CMyDialog::ControlId(const QWidget* control) {
    const QVariant id = control->property(kControlIdProperty);
    return id.isValid() ? id.toInt() : 0;
}

QWidget* CMyDialog::Control(int id) const {
    for (QWidget* child : findChildren<QWidget*>())
        if (ControlId(child) == id)
            return child;
    return nullptr;
}

void CMyDialog::SetDesignSize(int width, int height) {
    const QSize actual = size();
    HorizontalScale = width > 0 ? double(actual.width()) / width : 1.0;
    VerticalScale = height > 0 ? double(actual.height()) / height : 1.0;
}

QSize CMyDialog::DialogUnits(int width, int height) const {
    const QFontMetrics metrics(font());
    return {width * metrics.averageCharWidth() / 4, height * metrics.height() / 8};
}

void CMyDialog::SaveWindowPlacement(bool position, bool size, const std::string& key) {
    if (isMinimized())
        return;
    CRegistryKey reg(WindowContext.Registry);
    if (reg.Create(HKey::CurrentUser, "%s", key.c_str()) != kErrorSuccess)
        return;
    const QRect frame = frameGeometry();
    if (position) {
        reg.WriteDword("HorizPos", static_cast<uint32_t>(frame.left()));
        reg.WriteDword("VertPos", static_cast<uint32_t>(frame.top()));
    }
    if (size) {
        reg.WriteDword("HorizSize", static_cast<uint32_t>(width()));
        reg.WriteDword("VertSize", static_cast<uint32_t>(height()));
    }
    reg.Close();
}

void CMyDialog::RestoreWindowPlacement(bool position, bool size, const std::string& key) {
    CRegistryKey reg(WindowContext.Registry);
    uint32_t left = 0, top = 0, w = 0, h = 0;
    if (reg.Create(HKey::CurrentUser, "%s", key.c_str()) == kErrorSuccess) {
        reg.ReadDword("HorizPos", left, 0);
        reg.ReadDword("VertPos", top, 0);
        reg.ReadDword("HorizSize", w, 0);
        reg.ReadDword("VertSize", h, 0);
        reg.Close();
    }
    if (position && left != 0 && top != 0)
        move(static_cast<int>(left), static_cast<int>(top));
    if (size && w != 0 && h != 0)
        resize(static_cast<int>(w), static_cast<int>(h));
}

void CMyDialog::SetOpeningOffset(int x, int y) {
    OpeningOffset = QPoint(x, y);
}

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
    if (Opened || event->spontaneous())
        return;
    Opened = true;
    setMinimumSize(size());
    if (!Resizable)
        setMaximumSize(size());
    if (OpeningOffset.x() != 0 && OpeningOffset.y() != 0 && parentWidget())
        move(pos() + OpeningOffset);
    ApplyTooltips();
}

void CMyDialog::ApplyTooltips() {
    for (QWidget* child : findChildren<QWidget*>()) {
        const int id = ControlId(child);
        if (id != 0 && HasText(id))
            child->setToolTip(LoadText(id));
    }
}

bool CMyDialog::eventFilter(QObject* watched, QEvent* event) {
    // Escape while typing in a multi-line edit does not close the window.
    if (event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        QWidget* focus = focusWidget();
        if (qobject_cast<QPlainTextEdit*>(focus) || qobject_cast<QTextEdit*>(focus))
            return true;
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace corvane::gui
