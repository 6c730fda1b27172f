/*
 * Paints a solid band with a sunken frame, a bold caption on one line and, once a panel height is
 * set, a word-wrapped description below it. Its height comes from heightForWidth. That height is
 * at least the set panel height, and it grows until the current description and every text in Room
 * fit at the given width. The setters store a value and then request a repaint, and SetPanelHeight
 * and SetRoomFor also ask the layout to recompute the geometry.
 */
#include "gui/settings/CaptionPanel.h"

#include <QApplication>
#include <QFontDatabase>
#include <QPainter>
#include <QStringList>

#include <algorithm>

namespace corvane::gui {

namespace {

constexpr int kTextLeft = 10;
constexpr int kCaptionTop = 8;
constexpr int kDescriptionTop = 28;
constexpr int kCaptionPixels = 13;
constexpr int kDescriptionPixels = 12;
constexpr int kBottomMargin = 6;

} // namespace

// The height is fixed for a given width and is worked out by heightForWidth. The widget is marked
// opaque because paintEvent fills every pixel.
CCaptionPanel::CCaptionPanel(QWidget* parent) : QWidget(parent) {
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void CCaptionPanel::SetColour(const QColor& colour) {
    Fill = colour;
    update();
}

void CCaptionPanel::SetPanelHeight(int height) {
    PanelHeight = height;
    // Before the first call the panel shows only the caption and is at least kDescriptionTop tall.
    ShowDescription = true;
    updateGeometry();
    update();
}

void CCaptionPanel::SetTexts(const QString& caption, const QString& description) {
    CaptionText = caption;
    DescriptionText = description;
    setAccessibleName(caption);
    setAccessibleDescription(description);
    update();
}

void CCaptionPanel::SetRoomFor(const QStringList& descriptions) {
    Room = descriptions;
    // Changing the texts that need room can change the height, so the layout is told.
    updateGeometry();
}

QFont CCaptionPanel::CaptionFont() const {
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setPixelSize(kCaptionPixels);
    font.setBold(true);
    return font;
}

QFont CCaptionPanel::DescriptionFont() const {
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setPixelSize(kDescriptionPixels);
    font.setBold(false);
    return font;
}

// Text box below the caption with a 10-pixel margin on each side. For example, width 300 and
// height 80 give the rect (10, 28, 280, 52). Sizes never go below zero.
QRect CCaptionPanel::DescriptionRect(int width, int height) const {
    return QRect(kTextLeft, kDescriptionTop, std::max(0, width - 2 * kTextLeft),
                 std::max(0, height - kDescriptionTop));
}

// The 1000-pixel height only leaves wrapping unlimited, so boundingRect returns the full wrapped
// height. For example, a description needing 45 pixels gives 28 + 45 + 6 = 79, if that is more
// than PanelHeight.
int CCaptionPanel::heightForWidth(int width) const {
    int height = std::max(PanelHeight, kDescriptionTop);
    if (!ShowDescription)
        return height;
    // A larger font or a narrow window may need more than the set height.
    const QFontMetrics metrics(DescriptionFont());
    QStringList texts = Room;
    texts << DescriptionText;
    for (const QString& text : texts) {
        const QRect needed =
            metrics.boundingRect(DescriptionRect(width, 1000), Qt::TextWordWrap, text);
        height = std::max(height, kDescriptionTop + needed.height() + kBottomMargin);
    }
    return height;
}

QSize CCaptionPanel::sizeHint() const {
    const int width = 300;
    return {width, heightForWidth(width)};
}

// Never shorter than the set height, and never so short that it cuts into the description's top.
QSize CCaptionPanel::minimumSizeHint() const {
    return {100, std::max(PanelHeight, kDescriptionTop)};
}

void CCaptionPanel::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    const QRect band = rect();
    painter.fillRect(band, Fill);
    // Sunken frame: button face outside, then grey above and left, white below and right.
    painter.setPen(palette().color(QPalette::Button));
    painter.drawRect(band.adjusted(0, 0, -1, -1));
    const QRect inner = band.adjusted(1, 1, -2, -2);
    painter.setPen(QColor(0x80, 0x80, 0x80));
    painter.drawLine(inner.topLeft(), inner.topRight());
    painter.drawLine(inner.topLeft(), inner.bottomLeft());
    painter.setPen(Qt::white);
    painter.drawLine(inner.bottomLeft(), inner.bottomRight());
    painter.drawLine(inner.topRight(), inner.bottomRight());

    // The caption is clipped to one line at the current width and is never wrapped.
    painter.setPen(Qt::white);
    painter.setFont(CaptionFont());
    const QFontMetrics captionMetrics(painter.font());
    painter.drawText(QRect(kTextLeft, kCaptionTop, std::max(0, width() - 2 * kTextLeft),
                           captionMetrics.height()),
                     Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, CaptionText);
    if (!ShowDescription)
        return;
    painter.setFont(DescriptionFont());
    painter.drawText(DescriptionRect(width(), height()),
                     Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, DescriptionText);
}

} // namespace corvane::gui
