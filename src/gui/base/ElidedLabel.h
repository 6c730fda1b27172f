// CElidedLabel: a one-line value text that keeps its whole text (for copying, screen readers
// and tests) and, where it is too narrow, shows it cut in the middle with an ellipsis, so both
// the start and the file name of a long path stay in sight; the tooltip then shows it whole.
// It never widens its window.
#pragma once

#include <QLabel>

namespace corvane::gui {

class CElidedLabel final : public QLabel {
    Q_OBJECT
  public:
    explicit CElidedLabel(QWidget* parent = nullptr);

    void SetFullText(const QString& text) { setText(text); }
    QString FullText() const { return text(); }
    // True while the text is shown shortened.
    bool Elided() const;

    QSize minimumSizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QString OwnToolTip; // set by others, back once the text fits again
    bool ShowingWhole = false;
};

} // namespace corvane::gui
