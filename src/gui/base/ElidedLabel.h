// A one-line text that shows as much of a long path as its width allows, cut in the middle so
// both the start and the file name stay readable. It never widens its window.
#pragma once

#include <QLabel>

namespace corvane::gui {

class CElidedLabel final : public QLabel {
    Q_OBJECT
  public:
    explicit CElidedLabel(QWidget* parent = nullptr);

    // The whole text; the tooltip shows it too.
    void SetFullText(const QString& text);
    const QString& FullText() const { return Full; }

    QSize minimumSizeHint() const override;

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    void Elide();

    QString Full;
};

} // namespace corvane::gui
