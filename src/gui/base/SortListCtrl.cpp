/*
 * A multi-column list whose rows are sorted by hidden per-cell sort values rather than by their
 * shown texts. In column 0's item data, each row keeps a text and a number for every column, a
 * 32-bit tag word split into a 24-bit number and 8 flag bits, and the order it was added in, which
 * breaks ties. Clicking a header sorts by that column and reverses the direction on a repeated
 * click. The sort column is shaded, and the header arrow is flipped. Columns given an auto share
 * grow or shrink with the list, starting from the widths captured at setup or at first show.
 */
#include "gui/base/SortListCtrl.h"

#include <QHeaderView>
#include <QHelpEvent>
#include <QIcon>
#include <QMenu>
#include <QPainter>
#include <QResizeEvent>
#include <QStyleOptionHeader>
#include <QToolTip>

#include <algorithm>
#include <cmath>

namespace corvane::gui {

namespace {

// Item data roles of the sort values and the tag word.
constexpr int kSortRole = Qt::UserRole + 1; // + column * 2: text; +1: number
// The tag word takes the first user role, so the sort roles start one after it.
constexpr int kTagRole = Qt::UserRole;
// The order rows were added in, which decides between equal sort values.
constexpr int kAddedRole = Qt::UserRole + 0x4000;
// Sort texts are cut to this many characters in SetText.
constexpr int kMaxTextCell = 255;

// Each column has two consecutive roles: column 0 uses UserRole+1 for text and UserRole+2 for its
// number, and column 1 uses UserRole+3 and UserRole+4.
int TextRole(int column) {
    return kSortRole + column * 2;
}
int NumberRole(int column) {
    return kSortRole + column * 2 + 1;
}

// The header of the list: its sort arrow points up for ascending and down for descending
// order (the toolkit's styles draw it the other way round).
class CSortHeader : public QHeaderView {
  public:
    using QHeaderView::QHeaderView;

  protected:
    void initStyleOptionForIndex(QStyleOptionHeader* option, int logicalIndex) const override {
        QHeaderView::initStyleOptionForIndex(option, logicalIndex);
        // Swaps the two directions and leaves "no indicator" as it is.
        if (option->sortIndicator == QStyleOptionHeader::SortUp)
            option->sortIndicator = QStyleOptionHeader::SortDown;
        else if (option->sortIndicator == QStyleOptionHeader::SortDown)
            option->sortIndicator = QStyleOptionHeader::SortUp;
    }
};

} // namespace

CSortListCtrl::CSortListCtrl(QWidget* parent) : QTreeWidget(parent) {
    auto* sortHeader = new CSortHeader(Qt::Horizontal, this);
    sortHeader->setStretchLastSection(true);
    sortHeader->setSectionsMovable(true);
    sortHeader->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setHeader(sortHeader);
    setRootIsDecorated(false);
    setUniformRowHeights(true);
    setSortingEnabled(false);
    setAllColumnsShowFocus(true);
    header()->setSectionsClickable(true);
    header()->setContextMenuPolicy(Qt::CustomContextMenu);
    // Presses and releases on the header viewport tell eventFilter when a mouse button is held on
    // the header; during that time resizes do not reapply auto widths.
    header()->viewport()->installEventFilter(this);
    connect(header(), &QHeaderView::sectionClicked, this,
            [this](int column) { Sort(column, column == SortColumnIndex ? !Ascending : 1); });
    connect(header(), &QHeaderView::customContextMenuRequested, this,
            &CSortListCtrl::OpenHeaderMenu);
}

void CSortListCtrl::SetupColumns(const std::vector<SortType>& types) {
    const int count = columnCount();
    // Sizes follow columnCount at the time of the call, so call this after the columns exist.
    // Columns without a given type sort as text, and types beyond the column count are ignored.
    Types.assign(count, SortText);
    for (int i = 0; i < count && i < static_cast<int>(types.size()); ++i)
        Types[i] = types[i];
    // -1 means the column has no auto width.
    AutoShare.assign(count, -1.0);
    TakeSetupWidths();
    // Before its window is laid out the list has no real size yet: the widths its window
    // gives the columns are meant for the size it first shows with.
    SetupPending = !isVisible();
}

void CSortListCtrl::TakeSetupWidths() {
    const int count = columnCount();
    SetupWidth.resize(count);
    for (int i = 0; i < count; ++i)
        SetupWidth[i] = columnWidth(i);
    // Growth is measured against this viewport width.
    SetupClientWidth = viewport()->width();
}

void CSortListCtrl::SetColumnAutoWidth(int column, double percent) {
    if (column < 0 || column >= static_cast<int>(AutoShare.size()))
        return;
    // percent is this column's share of the growth, in percent.
    AutoShare[column] = percent;
    // The shares decide the widths; a stretched last column would take the growth instead.
    header()->setStretchLastSection(false);
}

void CSortListCtrl::Sort(int column, int ascending) {
    // A negative column re-sorts with the current column and direction, for example after rows
    // changed. Before any column has been chosen, the range check below makes this return without
    // sorting.
    if (column >= 0) {
        SortColumnIndex = column;
        Ascending = ascending ? 1 : 0;
    }
    if (SortColumnIndex < 0 || SortColumnIndex >= static_cast<int>(Types.size()))
        return;
    header()->setSortIndicatorShown(true);
    header()->setSortIndicator(SortColumnIndex,
                               Ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
    const int col = SortColumnIndex;
    const bool byNumber = Types[col] == SortNumber;
    const bool ascendingOrder = Ascending != 0;

    // Rows leave the list while they are put in order: keep what was selected and current.
    QTreeWidgetItem* current = currentItem();
    const QList<QTreeWidgetItem*> selected = selectedItems();
    // The rows are sorted while detached and then added back. The item objects stay the same, so
    // current and selected still point at them.
    QList<QTreeWidgetItem*> rows = invisibleRootItem()->takeChildren();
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
        // Equal values keep the order they were added in, reversed when descending, so the
        // log's entries of one moment read newest first too.
        if (order == 0) {
            const qulonglong x = a->data(0, kAddedRole).toULongLong();
            const qulonglong y = b->data(0, kAddedRole).toULongLong();
            // Tie-break by add order: a row added third sorts before one added seventh when
            // ascending.
            order = x < y ? -1 : (x > y ? 1 : 0);
        }
        // Descending inverts the whole comparison, the tie-break included, so equal values come
        // newest first.
        return ascendingOrder ? order < 0 : order > 0;
    });
    invisibleRootItem()->addChildren(rows);
    if (current)
        setCurrentItem(current, 0, QItemSelectionModel::NoUpdate);
    for (QTreeWidgetItem* item : selected)
        item->setSelected(true);
    viewport()->update();
}

void CSortListCtrl::SetNumber(int row, int column, std::int64_t value) {
    // A negative row means the last row, so values can be set right after AppendRow.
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
    // 0 when there is no such row or the number was never set.
    return item ? item->data(0, NumberRole(column)).toLongLong() : 0;
}

QString CSortListCtrl::CellText(int row, int column) const {
    const QTreeWidgetItem* item = Row(row);
    return item ? item->data(0, TextRole(column)).toString() : QString();
}

int CSortListCtrl::AppendRow(const QStringList& texts, int image) {
    auto* item = new QTreeWidgetItem(texts);
    // The tag word starts at 0: number 0 and no flags.
    item->setData(0, kTagRole, 0u);
    // RowsAdded only ever grows, and DeleteAllRows does not reset it, so add order keeps
    // increasing across clears.
    item->setData(0, kAddedRole, QVariant::fromValue<qulonglong>(RowsAdded++));
    if (image >= 0 && image < static_cast<int>(Images.size()))
        item->setIcon(0, Images[image]);
    // Each cell takes its column's header alignment when the header defines one.
    for (int column = 0; column < texts.size(); ++column)
        if (header()->model()->headerData(column, Qt::Horizontal, Qt::TextAlignmentRole).isValid())
            item->setTextAlignment(column,
                                   header()
                                       ->model()
                                       ->headerData(column, Qt::Horizontal, Qt::TextAlignmentRole)
                                       .value<Qt::Alignment>());
    addTopLevelItem(item);
    // addTopLevelItem appends, so the new row is the last one.
    return RowCount() - 1;
}

void CSortListCtrl::DeleteAllRows() {
    clear();
}

std::uint32_t CSortListCtrl::TagNumber(int row) const {
    const QTreeWidgetItem* item = Row(row);
    // The low 24 bits of the tag word: a stored number of 0x1234567 reads back as 0x234567.
    return item ? (item->data(0, kTagRole).toUInt() & 0xFFFFFFu) : 0;
}

void CSortListCtrl::SetTagNumber(int row, std::uint32_t number) {
    if (QTreeWidgetItem* item = Row(row)) {
        const std::uint32_t word = item->data(0, kTagRole).toUInt();
        // Keeps the flag byte and replaces the number; any bits of number above the low 24 are
        // dropped.
        item->setData(0, kTagRole, (word & 0xFF000000u) | (number & 0xFFFFFFu));
    }
}

std::uint8_t CSortListCtrl::TagFlags(int row) const {
    const QTreeWidgetItem* item = Row(row);
    // The top 8 bits of the tag word.
    return item ? static_cast<std::uint8_t>(item->data(0, kTagRole).toUInt() >> 24) : 0;
}

void CSortListCtrl::SetTagFlags(int row, std::uint8_t flags) {
    if (QTreeWidgetItem* item = Row(row)) {
        const std::uint32_t word = item->data(0, kTagRole).toUInt();
        // Keeps the 24-bit number and replaces the top byte with flags.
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
    // The row under the viewport's top-left corner, or -1 when no row is there.
    const QModelIndex top = indexAt(QPoint(1, 1));
    RememberedTop = top.isValid() ? top.row() : -1;
}

void CSortListCtrl::ScrollToRememberedRow() {
    // Scrolls only when Row yields an item for the remembered index.
    if (QTreeWidgetItem* item = Row(RememberedTop))
        scrollToItem(item, QAbstractItemView::PositionAtTop);
}

void CSortListCtrl::EnableHeaderMenu(bool enable) {
    HeaderMenu = enable;
}

void CSortListCtrl::SetGridLines(bool on) {
    Grid = on;
    viewport()->update();
}

QColor CSortListCtrl::SortColumnColor() const {
    // A light grey on light lists; on dark ones a shade that keeps the text readable.
    const QColor base = palette().color(QPalette::Base);
    return base.lightness() >= 128 ? QColor(0xF7, 0xF7, 0xF7) : base.lighter(125);
}

void CSortListCtrl::OpenHeaderMenu(const QPoint& position) {
    if (!HeaderMenu)
        return;
    auto* menu = new QMenu(this);
    // WA_DeleteOnClose frees the menu once it closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    for (int column = 0; column < columnCount(); ++column) {
        QAction* action = menu->addAction(headerItem()->text(column));
        action->setCheckable(true);
        // A column counts as shown when it is neither hidden nor zero wide.
        action->setChecked(columnWidth(column) != 0 && !isColumnHidden(column));
        connect(action, &QAction::triggered, this,
                [this, column] { OnHeaderMenuCommand(kHeaderMenuFirstCommand + column); });
    }
    OpenMenu = menu;
    menu->popup(header()->viewport()->mapToGlobal(position));
}

void CSortListCtrl::OnHeaderMenuCommand(int command) {
    emit HeaderMenuCommand(command);
}

void CSortListCtrl::paintEvent(QPaintEvent* event) {
    if (SortColumnIndex >= 0 && SortColumnIndex < columnCount() && RowCount() > 0) {
        // The sort column's shade goes on below the last row.
        const QRect last = visualItemRect(topLevelItem(RowCount() - 1));
        // The shade starts one pixel below the last row's rect and runs to the viewport's bottom.
        // When that rect is invalid, the shade starts at the top.
        const int top = last.isValid() ? last.bottom() + 1 : 0;
        if (top < viewport()->height()) {
            QPainter painter(viewport());
            painter.fillRect(QRect(columnViewportPosition(SortColumnIndex), top,
                                   columnWidth(SortColumnIndex), viewport()->height() - top),
                             SortColumnColor());
        }
    }
    // Painted after the shade, so the rows draw over it.
    QTreeWidget::paintEvent(event);
    if (RowCount() == 0 && !EmptyText.isEmpty()) {
        QPainter painter(viewport());
        QFont font = this->font();
        font.setPixelSize(13);
        font.setWeight(QFont::Normal);
        painter.setFont(font);
        painter.setPen(palette().color(QPalette::Text));
        // The empty text is word-wrapped and centred, 13 pixels below the top with 4-pixel side
        // margins.
        const QRect area = viewport()->rect().adjusted(4, 13, -4, 0);
        painter.drawText(area, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, EmptyText);
    }
}

void CSortListCtrl::drawRow(QPainter* painter, const QStyleOptionViewItem& option,
                            const QModelIndex& index) const {
    // The sort column's cell is shaded before the row paints, so its text and selection draw on
    // top of the shade.
    if (SortColumnIndex >= 0 && SortColumnIndex < columnCount()) {
        const int x = columnViewportPosition(SortColumnIndex);
        painter->fillRect(
            QRect(x, option.rect.top(), columnWidth(SortColumnIndex), option.rect.height()),
            SortColumnColor());
    }
    QTreeWidget::drawRow(painter, option, index);
    if (Grid) {
        painter->save();
        painter->setPen(palette().color(QPalette::Midlight));
        const QRect row = option.rect;
        painter->drawLine(row.left(), row.bottom(), row.right(), row.bottom());
        for (int column = 0; column < columnCount(); ++column) {
            // Vertical grid lines fall on each column's last pixel.
            const int right = columnViewportPosition(column) + columnWidth(column) - 1;
            painter->drawLine(right, row.top(), right, row.bottom());
        }
        painter->restore();
    }
}

void CSortListCtrl::resizeEvent(QResizeEvent* event) {
    QTreeWidget::resizeEvent(event);
    // Auto widths are skipped while the setup widths are still pending or a mouse button is held
    // on the header, so a column being sized by hand is not overwritten.
    if (!SetupPending && !HeaderTracking)
        ApplyAutoWidths();
}

void CSortListCtrl::showEvent(QShowEvent* event) {
    QTreeWidget::showEvent(event);
    if (SetupPending) {
        SetupPending = false;
        // At first show, the column widths and viewport width match the size the window shows
        // with.
        TakeSetupWidths();
    }
}

void CSortListCtrl::ApplyAutoWidths() {
    // Example: setup viewport 400 and now 500 give a growth of 100, and a column with setup width
    // 80 and share 30 becomes 80 + 30 = 110. Shrinking gives a negative growth and works the same
    // way.
    const int growth = viewport()->width() - SetupClientWidth;
    for (int i = 0; i < static_cast<int>(AutoShare.size()); ++i)
        if (AutoShare[i] >= 0 && i < static_cast<int>(SetupWidth.size()))
            setColumnWidth(
                i, static_cast<int>(std::lround(SetupWidth[i] + growth * AutoShare[i] / 100.0)));
}

bool CSortListCtrl::viewportEvent(QEvent* event) {
    // Only tooltip events, and only with InfoTips on, are handled here.
    if (event->type() != QEvent::ToolTip || !InfoTips)
        return QTreeWidget::viewportEvent(event);
    const auto* help = static_cast<QHelpEvent*>(event);
    const QModelIndex index = indexAt(help->pos());
    // A cell with a tooltip of its own keeps it.
    if (!index.isValid() || index.data(Qt::ToolTipRole).isValid())
        return QTreeWidget::viewportEvent(event);
    const QString text = index.data(Qt::DisplayRole).toString();
    const QRect cell = visualRect(index);
    const int room =
        cell.width() - (index.data(Qt::DecorationRole).isValid() ? iconSize().width() + 8 : 6);
    if (fontMetrics().horizontalAdvance(text) > room)
        QToolTip::showText(help->globalPos(), text, viewport(), cell);
    else
        QToolTip::hideText();
    // Consumed in both cases, so the default tooltip handling does not run.
    return true;
}

bool CSortListCtrl::eventFilter(QObject* watched, QEvent* event) {
    if (watched == header()->viewport()) {
        if (event->type() == QEvent::MouseButtonPress)
            HeaderTracking = true;
        else if (event->type() == QEvent::MouseButtonRelease)
            HeaderTracking = false;
    }
    return QTreeWidget::eventFilter(watched, event);
}

} // namespace corvane::gui
