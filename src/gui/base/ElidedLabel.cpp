#include "gui/base/ElidedLabel.h"

#include <QResizeEvent>

namespace corvane::gui {

CElidedLabel::CElidedLabel(QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
}

void CElidedLabel::SetFullText(const QString& text) {
    if (text == Full)
        return;
    Full = text;
    setToolTip(text);
    Elide();
}

QSize CElidedLabel::minimumSizeHint() const {
    return {0, QLabel::minimumSizeHint().height()};
}

void CElidedLabel::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    Elide();
}

void CElidedLabel::Elide() {
    const int room = contentsRect().width();
    setText(fontMetrics().elidedText(Full, Qt::ElideMiddle, room));
}

} // namespace corvane::gui
