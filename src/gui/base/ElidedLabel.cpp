/*
 * Paints its plain text cut in the middle whenever the font's width of the text exceeds the
 * contents width, and paints as a normal label otherwise. The tooltip is swapped during painting.
 * The ignored horizontal size policy and a zero minimum width let layouts shrink it below its
 * text.
 */
#include "gui/base/ElidedLabel.h"

#include <QPainter>
#include <QStyle>

namespace corvane::gui {

CElidedLabel::CElidedLabel(QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
}

bool CElidedLabel::Elided() const {
    return fontMetrics().horizontalAdvance(text()) > contentsRect().width();
}

QSize CElidedLabel::minimumSizeHint() const {
    return {0, QLabel::minimumSizeHint().height()};
}

void CElidedLabel::paintEvent(QPaintEvent* event) {
    const bool elided = Elided();
    // The whole text as the tooltip while only part of it is shown; the label's own otherwise.
    if (elided && !ShowingWhole) {
        OwnToolTip = toolTip();
        ShowingWhole = true;
        setToolTip(text());
    } else if (elided && ShowingWhole && toolTip() != text()) {
        setToolTip(text());
    } else if (!elided && ShowingWhole) {
        ShowingWhole = false;
        setToolTip(OwnToolTip);
    }
    if (!elided) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    const QRect area = contentsRect();
    // The elided string is drawn with the label's alignment, mirrored for right-to-left layouts,
    // and with its palette and enabled state.
    const QString shown = fontMetrics().elidedText(text(), Qt::ElideMiddle, area.width());
    style()->drawItemText(&painter, area, QStyle::visualAlignment(layoutDirection(), alignment()),
                          palette(), isEnabled(), shown, foregroundRole());
}

} // namespace corvane::gui
