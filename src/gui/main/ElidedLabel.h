// CElidedLabel: a value text that keeps its whole text (for copying, screen readers and tests)
// and, where the window is too narrow for it, shows it cut in the middle with an ellipsis, so
// both ends of a long path stay in sight.
#pragma once

#include <QLabel>

namespace corvane::gui {

class CElidedLabel final : public QLabel {
    Q_OBJECT
  public:
    explicit CElidedLabel(QWidget* parent = nullptr);

    // True while the text is shown shortened.
    bool Elided() const;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QString OwnToolTip; // set by others, back once the text fits again
    bool ShowingWhole = false;
};

} // namespace corvane::gui
