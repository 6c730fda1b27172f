/*
 * Shows each registered control's tooltip after the program's own delay instead of the toolkit's.
 * Add stores the text in a property on the control and filters that control's events. Enter starts
 * a single-shot timer whose timeout calls Show, which puts up the word-wrapped text at the
 * pointer. While the timer runs, the filter also watches the whole application, so a click, key or
 * wheel anywhere disarms it. Leave and Hide do the same and hide a tip that is up.
 */
#include "gui/base/ToolTips.h"

#include <QCoreApplication>
#include <QCursor>
#include <QEvent>
#include <QFontMetrics>
#include <QToolTip>
#include <QWidget>

namespace corvane::gui {

namespace {
constexpr const char* kTipProperty = "corvaneToolTip";
}

CToolTips::CToolTips(const CDialogValues& values, QObject* parent)
    : QObject(parent), Values(values) {
    Timer.setSingleShot(true);
    connect(&Timer, &QTimer::timeout, this, &CToolTips::Show);
}

void CToolTips::Add(QWidget* control, const QString& text) {
    // Add may be called again on the same control to change its text; an existing property means
    // the filter is already installed, so it is installed only once.
    const bool known = control->property(kTipProperty).isValid();
    control->setProperty(kTipProperty, text);
    control->setToolTip(text);
    if (!known)
        control->installEventFilter(this);
}

QString CToolTips::Wrap(const QString& text, int width) {
    const QFontMetrics metrics(QToolTip::font());
    QStringList lines;
    QString line;
    // Greedy wrap: words are added to the line while its width in the tooltip font stays within
    // width, and a single word wider than that still gets a line of its own; runs of spaces
    // collapse.
    for (const QString& word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QString longer = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
        if (!line.isEmpty() && metrics.horizontalAdvance(longer) > width) {
            lines << line;
            line = word;
        } else {
            line = longer;
        }
    }
    if (!line.isEmpty())
        lines << line;
    return lines.join(QLatin1Char('\n'));
}

bool CToolTips::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::Wheel:
        // Anywhere, also inside a control's own parts: the user is busy, no tip.
        Disarm(true);
        return false;
    default:
        break;
    }
    auto* control = qobject_cast<QWidget*>(watched);
    if (!control || !control->property(kTipProperty).isValid())
        return false;
    switch (event->type()) {
    case QEvent::Enter:
        Arm(control);
        break;
    case QEvent::Leave:
        if (Shown == control && QToolTip::isVisible()) {
            // The next Enter comes in the same dispatch when the pointer moves straight on.
            ReshowAtOnce = true;
            QTimer::singleShot(0, this, [this] { ReshowAtOnce = false; });
        }
        Disarm(true);
        break;
    case QEvent::Hide:
        Disarm(true);
        break;
    case QEvent::ToolTip:
        return true; // ours, with the program's delay, instead of the toolkit's
    default:
        break;
    }
    return false;
}

void CToolTips::Arm(QWidget* control) {
    if (!Values.TooltipsActive.load())
        return;
    Target = control;
    // The delay is zero when the pointer left a shown tip straight onto this control in the same
    // dispatch; a negative delay is clamped to zero.
    Timer.start(ReshowAtOnce ? 0 : std::max(0, Values.TooltipDelay.load()));
    ReshowAtOnce = false;
    // Clicks and keys go to the widget under them, which may be a part of the control.
    QCoreApplication::instance()->installEventFilter(this);
}

void CToolTips::Disarm(bool hideShown) {
    Timer.stop();
    QCoreApplication::instance()->removeEventFilter(this);
    if (hideShown && Shown && QToolTip::isVisible())
        QToolTip::hideText();
    Shown = nullptr;
}

void CToolTips::Show() {
    if (!Target || !Target->isVisible() || !Values.TooltipsActive.load())
        return;
    const QString text = Target->property(kTipProperty).toString();
    // Once the tip is up, the application-wide filter is dropped; the control's own filter still
    // hides the tip on input to it, on Leave or on Hide.
    QCoreApplication::instance()->removeEventFilter(this);
    QToolTip::showText(QCursor::pos(), Wrap(text), Target, QRect(), kShowTime);
    Shown = Target;
}

} // namespace corvane::gui
