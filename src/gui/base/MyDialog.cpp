#include "gui/base/MyDialog.h"

#include "gui/base/AccessibleTexts.h"
#include "gui/base/AlphaFader.h"
#include "gui/base/Strings.h"
#include "gui/base/ToolTips.h"
#include "settings/RegistryKey.h"

#include <QEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QScreen>
#include <QShowEvent>
#include <QTextBrowser>
#include <QTextEdit>

namespace corvane::gui {

namespace {

constexpr const char* kControlIdProperty = "controlId";

// A window that has not moved for this long is no longer dragged.
constexpr int kDragRestMs = 250;

// Where Escape belongs to the text being typed rather than to the window.
bool IsMultiLineEdit(const QWidget* widget) {
    if (qobject_cast<const QPlainTextEdit*>(widget))
        return true;
    return qobject_cast<const QTextEdit*>(widget) && !qobject_cast<const QTextBrowser*>(widget);
}

} // namespace

CMyDialog::CMyDialog(CWindowContext& context, QWidget* parent)
    : QDialog(parent), WindowContext(context), Tips(new CToolTips(context.Dialog, this)),
      Fader(new CAlphaFader(
          context.Dialog, [this](int alpha) { setWindowOpacity(alpha / 255.0); }, this)) {
    InstallAccessibleTexts();
    DragRest.setSingleShot(true);
    DragRest.setInterval(kDragRestMs);
    connect(&DragRest, &QTimer::timeout, this, [this] {
        if (AlphaActive && WindowContext.Dialog.CurrentAlpha < WindowContext.Dialog.HighAlpha)
            Fader->FadeIn();
    });
}

CMyDialog::~CMyDialog() = default;

void CMyDialog::SetControlId(QWidget* control, int id) {
    control->setProperty(kControlIdProperty, id);
}

int CMyDialog::ControlId(const QWidget* control) {
    const QVariant id = control->property(kControlIdProperty);
    return id.isValid() ? id.toInt() : 0;
}

QWidget* CMyDialog::Control(QAnyStringView name) const {
    if (name.isEmpty())
        return nullptr;
    for (QWidget* child : findChildren<QWidget*>())
        if (QAnyStringView::equal(child->objectName(), name))
            return child;
    return nullptr;
}

QWidget* CMyDialog::Control(int id) const {
    for (QWidget* child : findChildren<QWidget*>())
        if (ControlId(child) == id)
            return child;
    return nullptr;
}

void CMyDialog::SetDesignSize(int width, int height) {
    const QSize actual =
        isVisible() || testAttribute(Qt::WA_Resized) ? size() : size().expandedTo(sizeHint());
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
    // The frame's corner, as move() takes it, and the inner size, as resize() takes it.
    const QPoint corner = pos();
    reg.ChangeValues([&](RegistryKeyNode& node) {
        if (position) {
            SetDwordValue(node, "HorizPos", static_cast<uint32_t>(corner.x()));
            SetDwordValue(node, "VertPos", static_cast<uint32_t>(corner.y()));
        }
        if (size) {
            SetDwordValue(node, "HorizSize", static_cast<uint32_t>(width()));
            SetDwordValue(node, "VertSize", static_cast<uint32_t>(height()));
        }
    });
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
    const QPoint corner(static_cast<int32_t>(left), static_cast<int32_t>(top));
    // A screen that has gone since would leave the window where nobody can reach it.
    if (position && left != 0 && top != 0 && QGuiApplication::screenAt(corner))
        MoveOwn(corner);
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

void CMyDialog::StartAlphaEffect(int low, int high, int stepDelay) {
    CDialogValues& values = WindowContext.Dialog;
    if (!values.AlphaEffect)
        return;
    if (!PlatformShowsOpacity()) {
        values.AlphaEffect = false;
        return;
    }
    values.LowAlpha = low;
    values.HighAlpha = high;
    values.StepDelay = stepDelay;
    values.CurrentAlpha = high;
    AlphaActive = true;
    setWindowOpacity(high / 255.0);
}

void CMyDialog::StopAlphaEffect() {
    AlphaActive = false;
    DragRest.stop();
    Fader->Stop();
    setWindowOpacity(1.0);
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
    StartAlphaEffect(128, 255, 10);
    if (OpeningOffset.x() != 0 && OpeningOffset.y() != 0 && parentWidget())
        MoveOwn(pos() + OpeningOffset);
    ApplyTooltips();
    NameControlParts(this);
}

void CMyDialog::ApplyTooltips() {
    for (QWidget* child : findChildren<QWidget*>()) {
        if (HasToolTip(child->objectName())) {
            Tips->Add(child, ToolTipText(child->objectName()));
            continue;
        }
        const int id = ControlId(child);
        if (id != 0 && HasText(id))
            Tips->Add(child, LoadText(id));
    }
}

void CMyDialog::keyPressEvent(QKeyEvent* event) {
    // Escape while typing in a multi-line edit does not close the window.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier &&
        IsMultiLineEdit(focusWidget())) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void CMyDialog::moveEvent(QMoveEvent* event) {
    QDialog::moveEvent(event);
    if (!AlphaActive || MovingOwn || !isVisible())
        return;
    // One move is the window manager placing the window; a second before the window has come
    // to rest is a drag.
    if (DragRest.isActive())
        Fader->FadeOut();
    DragRest.start();
}

// Windows that watch their own controls pass the rest on here.
bool CMyDialog::eventFilter(QObject* watched, QEvent* event) {
    return QDialog::eventFilter(watched, event);
}

void CMyDialog::MoveOwn(const QPoint& position) {
    MovingOwn = true;
    move(position);
    MovingOwn = false;
}

} // namespace corvane::gui
