// CSortListCtrl: the one list control of every window. A report-style list whose rows carry
// typed sort values (case-insensitive text or a signed 64-bit number) per column and a tag
// word; header clicks sort, the sort column is shaded, an empty list shows a text.
#pragma once

#include <QMenu>
#include <QPointer>
#include <QTreeWidget>

#include <cstdint>
#include <vector>

namespace corvane::gui {

enum SortType : int { SortText = 0, SortNumber = 1 };

class CSortListCtrl : public QTreeWidget {
    Q_OBJECT
  public:
    explicit CSortListCtrl(QWidget* parent = nullptr);

    // After the columns exist (setHeaderLabels): the sort type of each column in order.
    void SetupColumns(const std::vector<SortType>& types);
    // On every resize the column gets its setup width plus this share of the growth.
    void SetColumnAutoWidth(int column, double percent);
    // Column -1 keeps the current sort column; direction 1 = ascending, 0 = descending.
    void Sort(int column, int ascending);
    int SortColumn() const { return SortColumnIndex; }
    int SortAscending() const { return Ascending; }

    // Row -1 is the last row (right after it was appended). Sizes, counts and times (seconds
    // since 1970) are number cells, so they sort by value whatever text the row shows.
    void SetNumber(int row, int column, std::int64_t value);
    void SetText(int row, int column, const QString& text);
    std::int64_t CellNumber(int row, int column) const;
    QString CellText(int row, int column) const;

    // Appends a row with its display texts and image index (-1 none); returns its row.
    int AppendRow(const QStringList& texts, int image = -1);
    QTreeWidgetItem* Row(int row) const { return topLevelItem(row); }
    int RowCount() const { return topLevelItemCount(); }
    void DeleteAllRows();

    // Tag word: the low 24 bits a number of the owner's choosing, the high 8 bits flags.
    std::uint32_t TagNumber(int row) const;
    void SetTagNumber(int row, std::uint32_t number);
    std::uint8_t TagFlags(int row) const;
    void SetTagFlags(int row, std::uint8_t flags);

    void SetEmptyText(const QString& text);
    // Icons by resource name (":/icons/file.svg") in image-index order.
    void SetImages(const QStringList& icons);

    void SetRedraw(bool on);
    bool Redraw() const { return RedrawOn; }
    void RememberTopRow();
    void ScrollToRememberedRow();

    // Whether a right click on the header opens the menu of column titles.
    void EnableHeaderMenu(bool enable);
    // The open header menu, if any (for tests).
    QMenu* HeaderMenuShown() const { return OpenMenu; }

    // Lines between rows and columns (the grid-lines setting).
    void SetGridLines(bool on);
    bool GridLines() const { return Grid; }

    // A cell whose text is cut shows it whole in a tip while the pointer rests on it.
    void SetInfoTips(bool on) { InfoTips = on; }

    // Background of the sort column's cells.
    QColor SortColumnColor() const;

    static constexpr int kHeaderMenuFirstCommand = 33768;

  signals:
    // A column title was chosen in the header menu: command 33768 + column.
    void HeaderMenuCommand(int command);

  protected:
    // A column title was chosen in the header menu; emits HeaderMenuCommand.
    virtual void OnHeaderMenuCommand(int command);

    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void drawRow(QPainter* painter, const QStyleOptionViewItem& option,
                 const QModelIndex& index) const override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    void OpenHeaderMenu(const QPoint& position);
    void TakeSetupWidths();
    void ApplyAutoWidths();

    std::vector<SortType> Types;
    std::vector<double> AutoShare;
    std::vector<int> SetupWidth;
    int SetupClientWidth = 0;
    int SortColumnIndex = -1;
    int Ascending = 1;
    quint64 RowsAdded = 0;
    QString EmptyText;
    std::vector<QIcon> Images;
    bool RedrawOn = true;
    int RememberedTop = -1;
    bool HeaderMenu = false;
    QPointer<QMenu> OpenMenu;
    bool SetupPending = false;   // set up before the list had its size: take widths when shown
    bool HeaderTracking = false; // a column divider is being dragged
    bool Grid = false;
    bool InfoTips = false;
};

} // namespace corvane::gui
