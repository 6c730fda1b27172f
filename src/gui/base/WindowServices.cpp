/*
 * Implements the per-window services as a QObject child of the window, which owns the window's
 * tooltips and its fader and is fed by the window through WindowShown, WindowMoved and
 * TakesEscape. The drag fade rests on one single-shot timer: every move restarts it, a move while
 * it still runs fades the window out, and its timeout fades the window back in. MoveOwn marks the
 * window's own moves so they never count as a drag. Placement is kept under a registry key below
 * the current user, and the scale factors compare the actual size with a design size.
 */
#include "gui/base/WindowServices.h"

#include "gui/base/AccessibleTexts.h"
#include "gui/base/AlphaFader.h"
#include "gui/base/Strings.h"
#include "gui/base/ToolTips.h"
#include "settings/RegistryKey.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QScreen>
#include <QShowEvent>
#include <QTextBrowser>
#include <QTextEdit>
#include <QWidget>

namespace corvane::gui {

namespace {

// A window that has not moved for this long is no longer dragged.
constexpr int kDragRestMs = 250;

// Where Escape belongs to the text being typed rather than to the window.
bool IsMultiLineEdit(const QWidget* widget) {
    if (qobject_cast<const QPlainTextEdit*>(widget))
        return true;
    // QPlainTextEdit is not a QTextEdit, so it is checked on its own; a QTextBrowser is a
    // QTextEdit but read-only, so Escape there still reaches the window.
    return qobject_cast<const QTextEdit*>(widget) && !qobject_cast<const QTextBrowser*>(widget);
}

} // namespace

CWindowServices::CWindowServices(CWindowContext& context, QWidget& window)
    : QObject(&window), WindowContext(context), Window(window),
      Tips(new CToolTips(context.Dialog, this)),
      Fader(new CAlphaFader(
          context.Dialog, [&window](int alpha) { window.setWindowOpacity(alpha / 255.0); }, this)) {
    InstallAccessibleTexts();
    DragRest.setSingleShot(true);
    DragRest.setInterval(kDragRestMs);
    connect(&DragRest, &QTimer::timeout, this, [this] {
        // The timeout means 250 ms without a move; the window fades back in only if the effect is
        // on and a fade-out lowered the alpha below the high value.
        if (AlphaActive && WindowContext.Dialog.CurrentAlpha < WindowContext.Dialog.HighAlpha)
            Fader->FadeIn();
    });
}

CWindowServices::~CWindowServices() = default;

void CWindowServices::SetDesignSize(int width, int height) {
    // An unshown window that was never resized may still be smaller than its layout needs, so the
    // size hint is its lower bound. For example, a design width of 400 and an actual width of 600
    // give a scale of 1.5, and a design size of 0 gives 1.0.
    const QSize actual = Window.isVisible() || Window.testAttribute(Qt::WA_Resized)
                             ? Window.size()
                             : Window.size().expandedTo(Window.sizeHint());
    HorizontalScale = width > 0 ? double(actual.width()) / width : 1.0;
    VerticalScale = height > 0 ? double(actual.height()) / height : 1.0;
}

QSize CWindowServices::DialogUnits(int width, int height) const {
    const QFontMetrics metrics(Window.font());
    // Integer division truncates; with an average character width of 7 and a line height of 16,
    // 360 by 240 units become 630 by 480 pixels.
    return {width * metrics.averageCharWidth() / 4, height * metrics.height() / 8};
}

void CWindowServices::SaveWindowPlacement(bool position, bool size, const std::string& key) {
    if (Window.isMinimized())
        return;
    CRegistryKey reg(WindowContext.Registry);
    // If the key cannot be created, nothing is saved and earlier values stay.
    if (reg.Create(HKey::CurrentUser, "%s", key.c_str()) != kErrorSuccess)
        return;
    // The frame's corner, as move() takes it, and the inner size, as resize() takes it.
    const QPoint corner = Window.pos();
    const QSize inner = Window.size();
    reg.ChangeValues([&](RegistryKeyNode& node) {
        if (position) {
            // A negative coordinate, as on a screen left of the primary one, is stored as its
            // unsigned bit pattern and turned back by the signed cast in RestoreWindowPlacement.
            SetDwordValue(node, "HorizPos", static_cast<uint32_t>(corner.x()));
            SetDwordValue(node, "VertPos", static_cast<uint32_t>(corner.y()));
        }
        if (size) {
            SetDwordValue(node, "HorizSize", static_cast<uint32_t>(inner.width()));
            SetDwordValue(node, "VertSize", static_cast<uint32_t>(inner.height()));
        }
    });
    reg.Close();
}

void CWindowServices::RestoreWindowPlacement(bool position, bool size, const std::string& key) {
    CRegistryKey reg(WindowContext.Registry);
    uint32_t left = 0, top = 0, w = 0, h = 0;
    if (reg.Create(HKey::CurrentUser, "%s", key.c_str()) == kErrorSuccess) {
        reg.ReadDword("HorizPos", left, 0);
        reg.ReadDword("VertPos", top, 0);
        reg.ReadDword("HorizSize", w, 0);
        reg.ReadDword("VertSize", h, 0);
        reg.Close();
    }
    // The cast to int32_t brings back negative positions; for example, a stored 4294967196 becomes
    // -100.
    const QPoint corner(static_cast<int32_t>(left), static_cast<int32_t>(top));
    // A screen that has gone since would leave the window where nobody can reach it.
    if (position && left != 0 && top != 0 && QGuiApplication::screenAt(corner))
        MoveOwn(corner);
    if (size && w != 0 && h != 0)
        Window.resize(static_cast<int>(w), static_cast<int>(h));
}

void CWindowServices::StartAlphaEffect(int low, int high, int stepDelay) {
    CDialogValues& values = WindowContext.Dialog;
    if (!values.AlphaEffect)
        return;
    if (!PlatformShowsOpacity()) {
        // The dialog values are shared, so clearing the flag makes this call return at its first
        // check in every window for the rest of the run.
        values.AlphaEffect = false;
        return;
    }
    values.LowAlpha = low;
    values.HighAlpha = high;
    values.StepDelay = stepDelay;
    values.CurrentAlpha = high;
    AlphaActive = true;
    // The effect starts at rest, at the high alpha; 255 gives an opacity of exactly 1.0.
    Window.setWindowOpacity(high / 255.0);
}

void CWindowServices::StopAlphaEffect() {
    AlphaActive = false;
    DragRest.stop();
    Fader->Stop();
    Window.setWindowOpacity(1.0);
}

QWidget* CWindowServices::Control(QAnyStringView name) const {
    if (name.isEmpty())
        return nullptr;
    for (QWidget* child : Window.findChildren<QWidget*>())
        if (QAnyStringView::equal(child->objectName(), name))
            return child;
    return nullptr;
}

void CWindowServices::ApplyTooltips() {
    for (QWidget* child : Window.findChildren<QWidget*>()) {
        if (HasToolTip(child->objectName()))
            Tips->Add(child, ToolTipText(child->objectName()));
    }
}

bool CWindowServices::WindowShown(const QShowEvent& event, bool resizable) {
    if (Opened || event.spontaneous())
        return false;
    Opened = true;
    // The size at the first show becomes the smallest, so a later layout can never shrink the
    // window below it.
    Window.setMinimumSize(Window.size());
    if (!resizable)
        Window.setMaximumSize(Window.size());
    StartAlphaEffect(128, 255, 10);
    if (OpeningOffset.x() != 0 && OpeningOffset.y() != 0 && Window.parentWidget())
        MoveOwn(Window.pos() + OpeningOffset);
    // Tooltips and accessible names are given here rather than in the constructor, so every
    // control built before the first show is found by findChildren.
    ApplyTooltips();
    NameControlParts(&Window);
    return true;
}

void CWindowServices::WindowMoved() {
    if (!AlphaActive || MovingOwn || !Window.isVisible())
        return;
    // One move is the window manager placing the window; a second before the window has come
    // to rest is a drag.
    if (DragRest.isActive())
        Fader->FadeOut();
    DragRest.start();
}

bool CWindowServices::TakesEscape(const QKeyEvent& event) const {
    return event.key() == Qt::Key_Escape && event.modifiers() == Qt::NoModifier &&
           IsMultiLineEdit(Window.focusWidget());
}

void CWindowServices::MoveOwn(const QPoint& position) {
    // Any WindowMoved call made while move() runs sees the flag and ignores the move.
    MovingOwn = true;
    Window.move(position);
    MovingOwn = false;
}

} // namespace corvane::gui
