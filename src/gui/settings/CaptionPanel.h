// CCaptionPanel: the coloured band above a settings page with the page's caption in bold and
// its description below, in white on a solid colour inside a sunken frame.
#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

namespace corvane::gui {

class CCaptionPanel final : public QWidget {
    Q_OBJECT
  public:
    explicit CCaptionPanel(QWidget* parent = nullptr);

    void SetColour(const QColor& colour);
    // The band's height; a height also turns the description on.
    void SetPanelHeight(int height);
    void SetTexts(const QString& caption, const QString& description);
    // Descriptions the band must have room for at any width (every page's), so that it keeps
    // its height from page to page.
    void SetRoomFor(const QStringList& descriptions);

    QString Caption() const { return CaptionText; }
    QString Description() const { return DescriptionText; }
    QColor Colour() const { return Fill; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QFont CaptionFont() const;
    QFont DescriptionFont() const;
    QRect DescriptionRect(int width, int height) const;

    QColor Fill{0x60, 0x60, 0x80};
    int PanelHeight = 0;
    bool ShowDescription = false;
    QString CaptionText;
    QString DescriptionText;
    QStringList Room;
};

} // namespace corvane::gui
