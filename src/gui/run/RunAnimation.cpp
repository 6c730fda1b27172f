/*
 * Paints the File Information window's animation by hand: two folders at the bottom and, while the
 * timer runs, a sheet of paper carried in an arc from the left folder to the right. Start and Stop
 * only start or stop the frame timer and repaint. Each tick advances CurrentFrame and asks for a
 * repaint, and paintEvent derives the sheet's position and tilt from that frame alone. paintEvent
 * checks Running(), so a stopped animation shows only the folders.
 */
#include "gui/run/RunAnimation.h"

#include <QPainter>
#include <QPainterPath>
#include <QPalette>

#include <cmath>

namespace corvane::gui {

namespace {

constexpr int kFrames = 24;
constexpr int kFrameMs = 60;
constexpr int kWidth = 260;
constexpr int kHeight = 56;

} // namespace

CRunAnimation::CRunAnimation(QWidget* parent) : QWidget(parent) {
    setAccessibleName(tr("Listing animation"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    Timer.setInterval(kFrameMs);
    connect(&Timer, &QTimer::timeout, this, [this] {
        // Wraps after the last frame: frame 23 goes back to 0, so the sheet jumps back into the
        // first folder.
        CurrentFrame = (CurrentFrame + 1) % kFrames;
        update();
    });
}

void CRunAnimation::Start() {
    Timer.start();
    update();
}

void CRunAnimation::Stop() {
    Timer.stop();
    update();
}

QSize CRunAnimation::sizeHint() const {
    return {kWidth, kHeight};
}

void CRunAnimation::PaintFolder(QPainter& painter, const QRectF& box) const {
    const QColor body(0xE8, 0xB8, 0x4A);
    const QColor edge = body.darker(140);
    QPainterPath path;
    // The tab spans the left 40% of the width; the lighter rectangle from 9 pixels down paints the
    // folder's front over its back.
    const qreal tab = box.width() * 0.4;
    path.moveTo(box.left(), box.top() + 4);
    path.lineTo(box.left() + 3, box.top());
    path.lineTo(box.left() + tab, box.top());
    path.lineTo(box.left() + tab + 4, box.top() + 4);
    path.lineTo(box.right(), box.top() + 4);
    path.lineTo(box.right(), box.bottom());
    path.lineTo(box.left(), box.bottom());
    path.closeSubpath();
    painter.setPen(QPen(edge, 1.2));
    painter.setBrush(body);
    painter.drawPath(path);
    painter.setBrush(body.lighter(115));
    painter.drawRect(QRectF(box.left(), box.top() + 9, box.width(), box.height() - 9));
}

void CRunAnimation::PaintSheet(QPainter& painter, QPointF centre, qreal tilt) const {
    painter.save();
    painter.translate(centre);
    painter.rotate(tilt);
    // Centred on the origin, so the rotation turns the sheet about its own centre.
    const QRectF sheet(-7, -9, 14, 18);
    painter.setPen(QPen(palette().color(QPalette::Mid), 1));
    painter.setBrush(Qt::white);
    painter.drawRect(sheet);
    painter.setPen(QPen(palette().color(QPalette::Mid), 1));
    for (int line = 0; line < 4; ++line)
        painter.drawLine(QPointF(-4, -5 + line * 4), QPointF(4, -5 + line * 4));
    painter.restore();
}

void CRunAnimation::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal folderWidth = 40;
    const qreal folderHeight = 32;
    const qreal top = height() - folderHeight - 4;
    // The span is the width less 20, capped at 220, and centred; at the hinted width of 260 that
    // gives a span of 220 and a left edge at 20.
    const qreal span = std::min<qreal>(width() - 20, 220);
    const qreal left = (width() - span) / 2;
    const QRectF from(left, top, folderWidth, folderHeight);
    const QRectF to(left + span - folderWidth, top, folderWidth, folderHeight);
    PaintFolder(painter, from);
    PaintFolder(painter, to);
    if (!Running())
        return;
    // The sheet rises out of the first folder and drops into the second.
    const qreal t = qreal(CurrentFrame) / (kFrames - 1);
    const qreal x = from.center().x() + (to.center().x() - from.center().x()) * t;
    // The sine makes the lift zero at both folders and largest mid-way; at the hinted height of
    // 56, top is 56-32-4 = 20, so the sheet rises from y 26 to about y 14.
    const qreal lift = std::sin(t * M_PI) * (top - 8);
    PaintSheet(painter, QPointF(x, top + 6 - lift), -20 + 40 * t);
}

} // namespace corvane::gui
