// CImageComboBox: a drop-down list with a 16 x 16 image before each item, another image
// while the item is highlighted, and an indent of 10 pixels per level in the open list.
#pragma once

#include <QComboBox>
#include <QIcon>

#include <vector>

namespace corvane::gui {

class CImageComboBox : public QComboBox {
    Q_OBJECT
  public:
    static constexpr int kIndentPixels = 10;

    explicit CImageComboBox(QWidget* parent = nullptr);

    // Icons by resource name (":/icons/set.svg") in image-index order.
    void SetImages(const QStringList& icons);
    int ImageCount() const { return static_cast<int>(Images.size()); }

    // Appends an item; images are indexes into SetImages (-1 none). Returns its index.
    int AddItem(const QString& text, int image, int selectedImage, int indent = 0);
    int ItemImage(int index) const;
    int ItemSelectedImage(int index) const;
    int ItemIndent(int index) const;

    // Opens the list at least as wide as its widest entry with its image and indent.
    void showPopup() override;
    int PopupWidth() const;

  private:
    std::vector<QIcon> Images;
};

} // namespace corvane::gui
