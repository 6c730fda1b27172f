// The shared list control: typed sort values, header clicks, text cells, the empty text,
// auto-width columns and the header's column menu.
#include "gui/base/SortListCtrl.h"

#include <QApplication>
#include <QHeaderView>
#include <QHelpEvent>
#include <QImage>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QToolTip>
#include <gtest/gtest.h>

namespace corvane::gui {
namespace {

struct SortListFixture : ::testing::Test {
    CSortListCtrl List;
    SortListFixture() {
        List.setHeaderLabels({"Name", "Size"});
        List.SetupColumns({SortText, SortNumber});
    }
    // The shown texts differ from the sort values on purpose.
    void Add(const QString& name, std::int64_t size) {
        // The size column shows whole KB from integer division, for example (1<<32)+2 and
        // (1<<32)+1 both show "4194304 KB". Only the number given to SetNumber can order such
        // rows.
        List.AppendRow({"[" + name + "]", QString::number(size / 1024) + " KB"});
        // Row -1 addresses the row just appended. Names later reads back the plain name, so
        // SetText replaces the bracketed text shown.
        List.SetText(-1, 0, name);
        List.SetNumber(-1, 1, size);
    }
    QStringList Names() const {
        QStringList names;
        for (int i = 0; i < List.RowCount(); ++i)
            names << List.CellText(i, 0);
        return names;
    }
    void Show() {
        List.resize(400, 300);
        List.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&List));
    }
    void ClickHeader(int column) {
        QHeaderView* header = List.header();
        const QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                        header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
    }
};

// The second argument of Sort is 1 for ascending and 0 for descending. The two large values differ
// only below bit 2 of a 64-bit number, so the comparison must use the whole value, and -5 must
// come before both.
TEST_F(SortListFixture, NumbersDifferingOnlyInTheLowBitsSortByThem) {
    Add("high", (std::int64_t{1} << 32) + 2);
    Add("low", (std::int64_t{1} << 32) + 1);
    Add("negative", -5);
    List.Sort(1, 1);
    EXPECT_EQ(Names(), QStringList({"negative", "low", "high"}));
    List.Sort(1, 0);
    EXPECT_EQ(Names(), QStringList({"high", "low", "negative"}));
    // -1 sorts again by the current column and direction.
    Add("zero", 0);
    // Although 1 is passed, the order stays descending. With -1 the direction argument does not
    // switch the current direction.
    List.Sort(-1, 1);
    EXPECT_EQ(Names(), QStringList({"high", "low", "zero", "negative"}));
}

TEST_F(SortListFixture, TextsSortIgnoringCaseByTheirSortValue) {
    Add("beta", 1);
    Add("Alpha", 2);
    Add("gamma", 3);
    Add("ALPHA", 4);
    List.Sort(0, 1);
    // "Alpha" and "ALPHA" compare equal ignoring case, so they keep the order in which they were
    // added.
    EXPECT_EQ(Names(), QStringList({"Alpha", "ALPHA", "beta", "gamma"}));
    List.Sort(0, 0);
    EXPECT_EQ(Names().first(), "gamma");
    // Only the lowercase form is checked, so either spelling of the equal pair may come last.
    EXPECT_EQ(Names().last().toLower(), "alpha");
}

TEST_F(SortListFixture, EqualValuesStayInTheOrderAddedAndDescendingMirrorsIt) {
    Add("first", 7);
    Add("second", 7);
    Add("third", 7);
    Add("small", 1);
    const QStringList descending{"third", "second", "first", "small"};
    List.Sort(1, 0);
    // Descending reverses the added order of the three equal sizes, so it is an exact mirror of
    // the stable ascending order.
    EXPECT_EQ(Names(), descending);
    // Sorting a sorted list again changes nothing.
    List.Sort(-1, 0);
    EXPECT_EQ(Names(), descending);
    List.Sort(1, 1);
    EXPECT_EQ(Names(), QStringList({"small", "first", "second", "third"}));
}

TEST_F(SortListFixture, HeaderClicksToggleTheDirectionAndAnotherColumnStartsAscending) {
    Add("b", 30);
    Add("c", 10);
    Add("a", 20);
    Show();
    // A first click on an unsorted column sorts it ascending. A second click on the same column
    // turns it descending.
    ClickHeader(0);
    EXPECT_EQ(Names(), QStringList({"a", "b", "c"}));
    EXPECT_EQ(List.header()->sortIndicatorSection(), 0);
    EXPECT_EQ(List.header()->sortIndicatorOrder(), Qt::AscendingOrder);
    ClickHeader(0);
    EXPECT_EQ(Names(), QStringList({"c", "b", "a"}));
    EXPECT_EQ(List.header()->sortIndicatorOrder(), Qt::DescendingOrder);
    ClickHeader(1);
    // Column 1 then sorts ascending by size: c=10, a=20, b=30.
    EXPECT_EQ(Names(), QStringList({"c", "a", "b"}));
    EXPECT_EQ(List.SortColumn(), 1);
    // SortAscending reports the direction as the int 1, not as a bool.
    EXPECT_EQ(List.SortAscending(), 1);
    EXPECT_EQ(List.header()->sortIndicatorOrder(), Qt::AscendingOrder);
}

TEST_F(SortListFixture, SortingKeepsTheSelectionAndTheTagWords) {
    Add("b", 2);
    Add("a", 1);
    // The tag number and flags are set on row 0, which holds "b". After the ascending sort "b" is
    // row 1, so the tags must have moved with it while "a" now at row 0 has none.
    List.SetTagNumber(0, 0x123456);
    List.SetTagFlags(0, 0x81);
    List.setCurrentItem(List.Row(0)); // "b"
    List.Sort(0, 1);
    ASSERT_EQ(List.currentItem(), List.Row(1));
    EXPECT_TRUE(List.Row(1)->isSelected());
    EXPECT_EQ(List.TagNumber(1), 0x123456u);
    EXPECT_EQ(List.TagFlags(1), 0x81);
    EXPECT_EQ(List.TagNumber(0), 0u);
}

TEST_F(SortListFixture, TextCellKeepsTheFirst255Characters) {
    // A 300-character name is cut to 255 characters, while a text of exactly 255 is kept whole.
    Add(QString(300, 'x'), 1);
    EXPECT_EQ(List.CellText(0, 0).size(), 255);
    List.SetText(0, 0, QString(255, 'y'));
    EXPECT_EQ(List.CellText(0, 0), QString(255, 'y'));
}

TEST_F(SortListFixture, TheEmptyTextShowsOnlyWhileTheListHasNoRows) {
    Show();
    // Screen grabs are compared pixel by pixel: the empty text must paint only with no rows. After
    // DeleteAllRows the image must match the earlier empty one exactly.
    const QImage blank = List.viewport()->grab().toImage();
    List.SetEmptyText("There are no items to show in this view.");
    const QImage empty = List.viewport()->grab().toImage();
    EXPECT_NE(blank, empty);
    Add("a", 1);
    List.DeleteAllRows();
    EXPECT_EQ(List.viewport()->grab().toImage(), empty);
    Add("a", 1);
    EXPECT_NE(List.viewport()->grab().toImage(), empty);
}

TEST_F(SortListFixture, TheSortColumnIsShadedDownToTheBottom) {
    Add("a", 1);
    Show();
    List.Sort(1, 1);
    const QImage image = List.viewport()->grab().toImage();
    // Five pixels above the bottom of the viewport lies well below the single row. There the
    // sorted column must still show SortColumnColor, while column 0 shows the plain Base colour.
    const int below = List.viewport()->height() - 5;
    const int inSorted = List.columnViewportPosition(1) + 5;
    EXPECT_EQ(image.pixelColor(inSorted, below), List.SortColumnColor());
    EXPECT_EQ(image.pixelColor(5, below), List.palette().color(QPalette::Base));
}

TEST_F(SortListFixture, AutoWidthColumnsShareTheGrowthOfTheList) {
    List.setColumnWidth(0, 100);
    List.setColumnWidth(1, 60);
    List.SetupColumns({SortText, SortNumber});
    List.SetColumnAutoWidth(0, 75);
    List.SetColumnAutoWidth(1, 25);
    Show();
    // Growth is measured on the viewport, not the outer width, and split 75/25 with qRound. For
    // example, 200 pixels of growth would add 150 and 50, giving widths of 250 and 110.
    const int setupClient = List.viewport()->width();
    EXPECT_EQ(List.columnWidth(0), 100);
    List.resize(List.width() + 200, List.height());
    const int growth = List.viewport()->width() - setupClient;
    EXPECT_EQ(List.columnWidth(0), 100 + qRound(growth * 0.75));
    EXPECT_EQ(List.columnWidth(1), 60 + qRound(growth * 0.25));
}

TEST_F(SortListFixture, HeaderMenuNamesTheColumnsAndReportsTheChoice) {
    Show();
    List.setColumnHidden(1, true);
    const QPoint header(5, List.header()->height() / 2);
    // The context-menu signal is emitted directly instead of simulating a right click. While the
    // header menu is not enabled, no menu is made.
    emit List.header()->customContextMenuRequested(header);
    EXPECT_EQ(List.HeaderMenuShown(), nullptr); // not enabled by the owner

    List.EnableHeaderMenu(true);
    QSignalSpy chosen(&List, &CSortListCtrl::HeaderMenuCommand);
    emit List.header()->customContextMenuRequested(header);
    QMenu* menu = List.HeaderMenuShown();
    ASSERT_NE(menu, nullptr);
    const auto actions = menu->actions();
    // There is one action per column, named by its header label and checked while the column is
    // visible, so hidden column 1 is unchecked.
    ASSERT_EQ(actions.size(), 2);
    EXPECT_EQ(actions[0]->text(), "Name");
    EXPECT_TRUE(actions[0]->isChecked());
    EXPECT_FALSE(actions[1]->isChecked());
    actions[1]->trigger();
    ASSERT_EQ(chosen.size(), 1);
    // Triggering an action emits HeaderMenuCommand once, and the value it carries is compared
    // exactly.
    EXPECT_EQ(chosen[0][0].toInt(), 33769);
    menu->close();
}

TEST_F(SortListFixture, InfoTipsShowTheWholeTextOfACutCellOnly) {
    List.AppendRow({"A name far too long to fit into the narrow column", "1"});
    List.AppendRow({"short", "2"});
    // At 80 pixels the first row's text is cut, while "short" fits.
    List.setColumnWidth(0, 80);
    List.SetInfoTips(true);
    Show();
    const auto hover = [&](int row) {
        const QPoint at = List.visualItemRect(List.Row(row)).topLeft() + QPoint(20, 3);
        // A ToolTip help event is sent straight to the viewport at a point inside the cell, so no
        // real mouse hover is needed.
        QHelpEvent help(QEvent::ToolTip, at, List.viewport()->mapToGlobal(at));
        QApplication::sendEvent(List.viewport(), &help);
    };
    hover(0);
    QTRY_VERIFY(QToolTip::isVisible());
    EXPECT_EQ(QToolTip::text(), "A name far too long to fit into the narrow column");
    hover(1);
    // QTRY_VERIFY polls, because the tip for the cut cell has to disappear once the uncut row is
    // hovered.
    QTRY_VERIFY(!QToolTip::isVisible());
}

} // namespace
} // namespace corvane::gui
