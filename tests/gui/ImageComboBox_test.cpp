// The image combo box: an item keeps its two images and indent, and the open list is wide
// enough for the widest entry with its indent.
#include "gui/Resources.h"
#include "gui/base/ImageComboBox.h"

#include <QAbstractItemView>
#include <QTest>
#include <gtest/gtest.h>

namespace corvane::gui {
namespace {

TEST(ImageComboBox, ItemsKeepTheirImagesAndTheListFitsTheIndentedEntries) {
    InitResources();
    CImageComboBox combo;
    combo.SetImages({IconResource(IconId::Set), IconResource(IconId::ScheduledSet)});
    combo.AddItem("Documents", 0, 1, 0);
    combo.AddItem("A set with a rather long name", 1, 0, 3);
    combo.AddItem("No image", -1, -1);
    EXPECT_EQ(combo.ItemImage(1), 1);
    EXPECT_EQ(combo.ItemSelectedImage(1), 0);
    EXPECT_EQ(combo.ItemIndent(1), 3);
    EXPECT_FALSE(combo.itemIcon(0).isNull());
    EXPECT_TRUE(combo.itemIcon(2).isNull());

    const QFontMetrics metrics(combo.view()->font());
    const int indented = metrics.horizontalAdvance("A set with a rather long name") + 30 + 22;
    EXPECT_GE(combo.PopupWidth(), indented + metrics.averageCharWidth());

    combo.resize(80, combo.sizeHint().height());
    combo.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&combo));
    combo.showPopup();
    QTRY_VERIFY(combo.view()->isVisible());
    EXPECT_GE(combo.view()->width(), indented);
    combo.hidePopup();
}

} // namespace
} // namespace corvane::gui
