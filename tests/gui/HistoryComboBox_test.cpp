// The history combo box: loading stops at the first empty value, saving adds the edit text
// unless an entry says it in other letter case, the values round-trip, and Delete removes the
// highlighted entry of the open list.
#include "gui/base/HistoryComboBox.h"
#include "settings/RegistryKey.h"
#include "support/WindowFixture.h"

#include <QAbstractItemView>
#include <QLineEdit>
#include <QTest>

namespace corvane::gui {
namespace {

const std::string kKey = "Software\\Marrowfield\\Corvane\\Settings\\Scheduler\\Email";

struct HistoryFixture : test::WindowFixture {
    void Seed(const std::vector<std::string>& values) {
        CRegistryKey reg(Store);
        ASSERT_EQ(reg.Create(HKey::CurrentUser, "%s", kKey.c_str()), kErrorSuccess);
        for (size_t i = 0; i < values.size(); ++i)
            reg.WriteString("Email" + std::to_string(i), values[i]);
    }
    // The stored values Email0, Email1, ... up to the first missing one.
    std::vector<std::string> Stored() {
        CRegistryKey reg(Store);
        reg.Open(HKey::CurrentUser, "%s", kKey.c_str());
        std::vector<std::string> values;
        for (int i = 0;; ++i) {
            std::string text;
            if (reg.ReadString("Email" + std::to_string(i), text, "") != kErrorSuccess)
                return values;
            values.push_back(text);
        }
    }
};

TEST_F(HistoryFixture, LoadsUpToTheFirstEmptyValueAndKeepsTheEditText) {
    Seed({"a", "b", "", "not reached"});
    CHistoryComboBox combo(Store);
    combo.setEditText("typed");
    combo.LoadHistory("Email", kKey);
    EXPECT_EQ(combo.Entries(), QStringList({"a", "b"}));
    EXPECT_EQ(combo.currentText(), "typed");
}

TEST_F(HistoryFixture, SavingAddsANewEditTextAndEndsWithAnEmptyValue) {
    Seed({"a", "b", ""});
    CHistoryComboBox combo(Store);
    combo.LoadHistory("Email", kKey);
    combo.setEditText("c");
    combo.SaveHistory("Email", kKey);
    EXPECT_EQ(Stored(), (std::vector<std::string>{"a", "b", "c", ""}));

    // The same text in other letter case is no new entry.
    combo.setEditText("B");
    combo.SaveHistory("Email", kKey);
    EXPECT_EQ(combo.Entries(), QStringList({"a", "b", "c"}));
    EXPECT_EQ(Stored(), (std::vector<std::string>{"a", "b", "c", ""}));

    CHistoryComboBox reloaded(Store);
    reloaded.LoadHistory("Email", kKey);
    EXPECT_EQ(reloaded.Entries(), QStringList({"a", "b", "c"}));
}

TEST_F(HistoryFixture, SortedListsPutNewEntriesInAlphabeticalPlace) {
    Seed({"pear", "banana", "Apple", ""});
    CHistoryComboBox combo(Store);
    combo.LoadHistory("Email", kKey);
    combo.SetSorted(true);
    EXPECT_EQ(combo.Entries(), QStringList({"Apple", "banana", "pear"}));
    combo.setEditText("kiwi");
    combo.SaveHistory("Email", kKey);
    EXPECT_EQ(Stored(), (std::vector<std::string>{"Apple", "banana", "kiwi", "pear", ""}));
}

TEST_F(HistoryFixture, LoadingStopsAtTheEntryLimit) {
    Seed({"a", "b", "c", ""});
    CHistoryComboBox combo(Store);
    EXPECT_EQ(combo.EntryLimit(), 500);
    combo.SetLimit(2);
    combo.LoadHistory("Email", kKey);
    EXPECT_EQ(combo.Entries(), QStringList({"a", "b"}));
}

TEST_F(HistoryFixture, DeleteInTheOpenListRemovesTheHighlightedEntry) {
    Seed({"first@example.org", "second@example.org", "a much longer address@example.org", ""});
    CHistoryComboBox combo(Store);
    combo.LoadHistory("Email", kKey);
    combo.setEditText("typed");
    combo.resize(60, combo.sizeHint().height());
    combo.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&combo));

    combo.showPopup();
    QAbstractItemView* list = combo.view();
    QTRY_VERIFY(list->isVisible());
    // The open list is wide enough for its widest entry.
    EXPECT_GE(list->width(),
              list->fontMetrics().horizontalAdvance("a much longer address@example.org"));
    list->setCurrentIndex(combo.model()->index(1, 0));
    QTest::keyClick(list, Qt::Key_Delete);
    EXPECT_EQ(combo.Entries(),
              QStringList({"first@example.org", "a much longer address@example.org"}));
    EXPECT_EQ(combo.currentText(), "typed");
    EXPECT_TRUE(list->isVisible());
    combo.hidePopup();

    // Delete in the edit field itself edits the text.
    combo.lineEdit()->setFocus();
    combo.lineEdit()->setCursorPosition(0);
    QTest::keyClick(combo.lineEdit(), Qt::Key_Delete);
    EXPECT_EQ(combo.currentText(), "yped");
    EXPECT_EQ(combo.count(), 2);
}

} // namespace
} // namespace corvane::gui
