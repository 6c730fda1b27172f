/*
 * A combo box whose items each carry an icon built from up to two images of a shared list, plus an
 * indent level. AddItem stores the image indexes and the indent as item data under private roles.
 * CIndentDelegate reads the indent role when the open list paints and sizes its rows. PopupWidth
 * adds the same indent, so the list opens wide enough for the most deeply indented text.
 */
#include "gui/base/ImageComboBox.h"

#include <QAbstractItemView>
#include <QPainter>
#include <QStyle>
#include <QStyledItemDelegate>

namespace corvane::gui {

namespace {

// Private item data roles; ItemImage, ItemSelectedImage and ItemIndent read them back by item
// index.
constexpr int kImageRole = Qt::UserRole + 10;
constexpr int kSelectedImageRole = Qt::UserRole + 11;
constexpr int kIndentRole = Qt::UserRole + 12;
constexpr int kImageSize = 16;
// Room for the image and the gaps around it in the open list.
constexpr int kImageRoom = 22;

// Moves each item of the open list right by its indent.
class CIndentDelegate : public QStyledItemDelegate {
  public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyleOptionViewItem moved(option);
        // The indent level times kIndentPixels: level 2 shifts the row's image and text right by
        // 20 pixels.
        const int indent = index.data(kIndentRole).toInt() * CImageComboBox::kIndentPixels;
        // The highlight spans the whole row; only the image and text move.
        if (indent > 0 && (option.state & QStyle::State_Selected))
            painter->fillRect(option.rect, option.palette.highlight());
        moved.rect.adjust(indent, 0, 0, 0);
        QStyledItemDelegate::paint(painter, moved, index);
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        // The size hint grows by the same indent, so deep rows get room for their shifted content.
        size.rwidth() += index.data(kIndentRole).toInt() * CImageComboBox::kIndentPixels;
        return size;
    }
};

} // namespace

CImageComboBox::CImageComboBox(QWidget* parent) : QComboBox(parent) {
    setIconSize(QSize(kImageSize, kImageSize));
    setItemDelegate(new CIndentDelegate(this));
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    setMinimumContentsLength(12);
}

void CImageComboBox::SetImages(const QStringList& icons) {
    Images.clear();
    for (const QString& name : icons)
        Images.emplace_back(name);
}

int CImageComboBox::AddItem(const QString& text, int image, int selectedImage, int indent) {
    // Out-of-range indexes, including -1, give a null pixmap, and that icon state is then left out
    // of the icon.
    const auto pixmap = [this](int i) {
        return i >= 0 && i < ImageCount() ? Images[i].pixmap(kImageSize, kImageSize) : QPixmap();
    };
    QIcon icon;
    if (!pixmap(image).isNull())
        icon.addPixmap(pixmap(image), QIcon::Normal);
    if (!pixmap(selectedImage).isNull())
        icon.addPixmap(pixmap(selectedImage), QIcon::Selected);
    const int index = count();
    addItem(icon, text);
    setItemData(index, image, kImageRole);
    setItemData(index, selectedImage, kSelectedImageRole);
    // Negative indents are stored as 0.
    setItemData(index, std::max(0, indent), kIndentRole);
    return index;
}

int CImageComboBox::ItemImage(int index) const {
    const QVariant image = itemData(index, kImageRole);
    // -1 when there is no item at index or the role was never set, because itemData then returns
    // an invalid QVariant.
    return image.isValid() ? image.toInt() : -1;
}

int CImageComboBox::ItemSelectedImage(int index) const {
    const QVariant image = itemData(index, kSelectedImageRole);
    return image.isValid() ? image.toInt() : -1;
}

int CImageComboBox::ItemIndent(int index) const {
    return itemData(index, kIndentRole).toInt();
}

int CImageComboBox::PopupWidth() const {
    const QFontMetrics metrics(view()->font());
    int widest = 0;
    for (int i = 0; i < count(); ++i)
        widest = std::max(widest,
                          metrics.horizontalAdvance(itemText(i)) + kIndentPixels * ItemIndent(i));
    // kImageRoom covers the image and its gaps. Example: text 100 pixels wide at indent 1 gives
    // 110, then the average character width and 22 are added.
    int width = widest + metrics.averageCharWidth() + kImageRoom;
    if (count() > maxVisibleItems())
        width += style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    return width + 2 * view()->frameWidth() +
           2 * style()->pixelMetric(QStyle::PM_FocusFrameHMargin);
}

void CImageComboBox::showPopup() {
    view()->setMinimumWidth(PopupWidth());
    QComboBox::showPopup();
}

} // namespace corvane::gui
