#include "gui/tray/TrayFrames.h"

#include <QPainter>
#include <QPixmap>

#include <algorithm>

namespace corvane::gui {

QPixmap PaintTrayFrame(const QIcon& base, int frame, int size) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    base.paint(&painter, QRect(0, 0, size, size));

    // A badge in the lower right corner with a quarter arc turning clockwise; white ground so
    // it reads on both dark and light panels.
    // Kept off the last pixel row and column: antialiased edges there were cut off.
    const qreal badge = size * 0.56;
    const qreal margin = std::max<qreal>(1.0, size / 16.0);
    const QRectF circle(size - badge - margin, size - badge - margin, badge, badge);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawEllipse(circle);
    const qreal pen = std::max<qreal>(1.5, badge * 0.22);
    const QRectF ring = circle.adjusted(pen * 0.8, pen * 0.8, -pen * 0.8, -pen * 0.8);
    painter.setPen(QPen(QColor(0x2b, 0x6c, 0xb0), pen, Qt::SolidLine, Qt::FlatCap));
    painter.setBrush(Qt::NoBrush);
    // Qt counts angles anticlockwise in sixteenths of a degree from three o'clock.
    const int start = (90 - frame * (360 / kTrayFrameCount)) * 16;
    painter.drawArc(ring, start, -120 * 16);
    return pixmap;
}

std::vector<QIcon> MakeTrayFrames(const QIcon& base) {
    std::vector<QIcon> frames;
    frames.reserve(kTrayFrameCount);
    for (int frame = 0; frame < kTrayFrameCount; ++frame) {
        QIcon icon;
        for (const int size : {16, 22, 24, 32, 48})
            icon.addPixmap(PaintTrayFrame(base, frame, size));
        frames.push_back(icon);
    }
    return frames;
}

} // namespace corvane::gui
