// The shared list control: typed sort values, header clicks, text cells.
#include "gui/base/SortListCtrl.h"

#include <QHeaderView>
#include <QTest>
#include <gtest/gtest.h>

namespace corvane::gui {
namespace {

struct SortListFixture : ::testing::Test {
    CSortListCtrl List;
    SortListFixture() {
        List.setHeaderLabels({"Name", "Size"});
        List.SetupColumns({SortText, SortNumber});
    }
    void Add(const QString& name, std::int64_t size) {
        List.AppendRow({name, QString::number(size)});
        List.SetText(-1, 0, name);
        List.SetNumber(-1, 1, size);
    }
    QStringList Names() const {
        QStringList names;
        for (int i = 0; i < List.RowCount(); ++i)
            names << List.Row(i)->text(0);
        return names;
    }
};

TEST_F(SortListFixture, NumbersDifferingOnlyInTheLowBitsSortByThem) {
    Add("high", (std::int64_t{1} << 32) + 2);
    Add("low", (std::int64_t{1} << 32) + 1);
    Add("negative", -5);
    List.Sort(1, 1);
    EXPECT_EQ(Names(), QStringList({"negative", "low", "high"}));
}

TEST_F(SortListFixture, TextCellKeepsTheFirst255Characters) {
    Add(QString(300, 'x'), 1);
    EXPECT_EQ(List.CellText(0, 0).size(), 255);
}

} // namespace
} // namespace corvane::gui
