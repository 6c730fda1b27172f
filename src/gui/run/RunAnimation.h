// CRunAnimation: the File Information window's animation, painted by hand: a sheet of paper
// travelling in an arc from one folder to another while the trees are listed.
#pragma once

#include <QTimer>
#include <QWidget>

namespace corvane::gui {

class CRunAnimation final : public QWidget {
    Q_OBJECT
  public:
    explicit CRunAnimation(QWidget* parent = nullptr);

    void Start();
    // Stops on the frame it shows, with the sheet faded out.
    void Stop();
    bool Running() const { return Timer.isActive(); }
    int Frame() const { return CurrentFrame; }

    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    void PaintFolder(QPainter& painter, const QRectF& box) const;
    void PaintSheet(QPainter& painter, QPointF centre, qreal tilt) const;

    QTimer Timer;
    int CurrentFrame = 0;
};

} // namespace corvane::gui
