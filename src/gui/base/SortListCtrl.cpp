#include "gui/base/SortListCtrl.h"

#include <QHeaderView>
#include <QIcon>
#include <QPainter>
#include <QResizeEvent>

#include <algorithm>

namespace corvane::gui {

namespace {

// Item data roles of the sort values and the tag word.
constexpr int kSortRole = Qt::UserRole + 1; // + column * 2: text; +1: number
constexpr int kTagRole = Qt::UserRole;
constexpr int kMaxTextCell = 255;

int TextRole(int column) {
    return kSortRole + column * 2;
}
int NumberRole(int column) {
    return kSortRole + column * 2 + 1;
}

} // namespace

CSortListCtrl::CSortListCtrl(QWidget* parent) : QTreeWidget(parent) {
    setRootIsDecorated(false);
    setUniformRowHeights(true);
    setSortingEnabled(false);
    setAllColumnsShowFocus(true);
    header()->setSectionsClickable(true);
    connect(header(), &QHeaderView::sectionClicked, this,
            [this](int column) { Sort(column, column == SortColumnIndex ? !Ascending : 1); });
}

void CSortListCtrl::SetupColumns(const std::vector<SortType>& types) {
    const int count = columnCount();
    Types.assign(count, SortText);
    for (int i = 0; i < count && i < static_cast<int>(types.size()); ++i)
        Types[i] = types[i];
    AutoShare.assign(count, -1.0);
    SetupWidth.resize(count);
    for (int i = 0; i < count; ++i)
        SetupWidth[i] = columnWidth(i);
    SetupClientWidth = viewport()->width();
}

void CSortListCtrl::SetColumnAutoWidth(int column, double percent) {
    if (column >= 0 && column < static_cast<int>(AutoShare.size()))
        AutoShare[column] = percent;
}

void CSortListCtrl::Sort(int column, int ascending) {
    if (column >= 0) {
        SortColumnIndex = column;
        Ascending = ascending;
    }
    if (SortColumnIndex < 0 || SortColumnIndex >= static_cast<int>(Types.size()))
        return;
    header()->setSortIndicatorShown(true);
    header()->setSortIndicator(SortColumnIndex,
                               Ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
    const int col = SortColumnIndex;
    const bool byNumber = Types[col] == SortNumber;
    QList<QTreeWidgetItem*> rows;
    rows.reserve(topLevelItemCount());
    while (topLevelItemCount() > 0)
        rows.append(takeTopLevelItem(topLevelItemCount() - 1));
    std::reverse(rows.begin(), rows.end());
    std::stable_sort(rows.begin(), rows.end(), [&](QTreeWidgetItem* a, QTreeWidgetItem* b) {
        int order;
        if (byNumber) {
            const qint64 x = a->data(0, NumberRole(col)).toLongLong();
            const qint64 y = b->data(0, NumberRole(col)).toLongLong();
            order = x < y ? -1 : (x > y ? 1 : 0);
        } else {
            order = QString::compare(a->data(0, TextRole(col)).toString(),
                                     b->data(0, TextRole(col)).toString(), Qt::CaseInsensitive);
        }
        return Ascending ? order < 0 : order > 0;
    });
    addTopLevelItems(rows);
    viewport()->update();
}

void CSortListCtrl::SetNumber(int row, int column, std::int64_t value) {
    QTreeWidgetItem* item = Row(row < 0 ? RowCount() - 1 : row);
    if (item)
        item->setData(0, NumberRole(column), QVariant::fromValue<qlonglong>(value));
}

void CSortListCtrl::SetText(int row, int column, const QString& text) {
    QTreeWidgetItem* item = Row(row < 0 ? RowCount() - 1 : row);
    if (item)
        item->setData(0, TextRole(column), text.left(kMaxTextCell));
}

std::int64_t CSortListCtrl::CellNumber(int row, int column) const {
    const QTreeWidgetItem* item = Row(row);
    return item ? item->data(0, NumberRole(column)).toLongLong() : 0;
}

QString CSortListCtrl::CellText(int row, int column) const {
    const QTreeWidgetItem* item = Row(row);
    return item ? item->data(0, TextRole(column)).toString() : QString();
}

int CSortListCtrl::AppendRow(const QStringList& texts, int image) {
    auto* item = new QTreeWidgetItem(texts);
    item->setData(0, kTagRole, 0u);
    if (image >= 0 && image < static_cast<int>(Images.size()))
        item->setIcon(0, Images[image]);
    for (int column = 0; column < texts.size(); ++column)
        if (header()->model()->headerData(column, Qt::Horizontal, Qt::TextAlignmentRole).isValid())
            item->setTextAlignment(column,
                                   header()
                                       ->model()
                                       ->headerData(column, Qt::Horizontal, Qt::TextAlignmentRole)
                                       .value<Qt::Alignment>());
    addTopLevelItem(item);
    return RowCount() - 1;
}

void CSortListCtrl::DeleteAllRows() {
    clear();
}

std::uint32_t CSortListCtrl::TagNumber(int row) const {
    const QTreeWidgetItem* item = Row(row);
    return item ? (item->data(0, kTagRole).toUInt() & 0xFFFFFFu) : 0;
}

void CSortListCtrl::SetTagNumber(int row, std::uint32_t number) {
    if (QTreeWidgetItem* item = Row(row)) {
        const std::uint32_t word = item->data(0, kTagRole).toUInt();
        item->setData(0, kTagRole, (word & 0xFF000000u) | (number & 0xFFFFFFu));
    }
}

std::uint8_t CSortListCtrl::TagFlags(int row) const {
    const QTreeWidgetItem* item = Row(row);
    return item ? static_cast<std::uint8_t>(item->data(0, kTagRole).toUInt() >> 24) : 0;
}

void CSortListCtrl::SetTagFlags(int row, std::uint8_t flags) {
    if (QTreeWidgetItem* item = Row(row)) {
        const std::uint32_t word = item->data(0, kTagRole).toUInt();
        item->setData(0, kTagRole, (word & 0xFFFFFFu) | (std::uint32_t(flags) << 24));
    }
}

void CSortListCtrl::SetEmptyText(const QString& text) {
    EmptyText = text;
    viewport()->update();
}

void CSortListCtrl::SetImages(const QStringList& icons) {
    Images.clear();
    for (const QString& name : icons)
        Images.emplace_back(name);
    setIconSize(QSize(16, 16));
}

void CSortListCtrl::SetRedraw(bool on) {
    RedrawOn = on;
    setUpdatesEnabled(on);
}

void CSortListCtrl::RememberTopRow() {
    const QModelIndex top = indexAt(QPoint(1, 1));
    RememberedTop = top.isValid() ? top.row() : -1;
}

void CSortListCtrl::ScrollToRememberedRow() {
    if (QTreeWidgetItem* item = Row(RememberedTop))
        scrollToItem(item, QAbstractItemView::PositionAtTop);
}

void CSortListCtrl::EnableHeaderMenu(bool enable) {
    HeaderMenu = enable;
}

void CSortListCtrl::paintEvent(QPaintEvent* event) {
    QTreeWidget::paintEvent(event);
    if (RowCount() == 0 && !EmptyText.isEmpty()) {
        QPainter painter(viewport());
        const QRect area = viewport()->rect().adjusted(0, 13, 0, 0);
        painter.drawText(area, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, EmptyText);
    }
}

void CSortListCtrl::drawRow(QPainter* painter, const QStyleOptionViewItem& option,
                            const QModelIndex& index) const {
    if (SortColumnIndex >= 0 && SortColumnIndex < columnCount()) {
        const int x = columnViewportPosition(SortColumnIndex);
        painter->fillRect(
            QRect(x, option.rect.top(), columnWidth(SortColumnIndex), option.rect.height()),
            QColor(0xF7, 0xF7, 0xF7));
    }
    QTreeWidget::drawRow(painter, option, index);
}

void CSortListCtrl::resizeEvent(QResizeEvent* event) {
    QTreeWidget::resizeEvent(event);
    const int growth = viewport()->width() - SetupClientWidth;
    for (int i = 0; i < static_cast<int>(AutoShare.size()); ++i)
        if (AutoShare[i] >= 0)
            setColumnWidth(i,
                           static_cast<int>(SetupWidth[i] + growth * AutoShare[i] / 100.0 + 0.5));
}

} // namespace corvane::gui
