/*
 * An editable combo box keeps a list of earlier inputs and stores it as numbered string values
 * under a registry key of its store. LoadHistory reads one snapshot of the store and stops at the
 * first empty value or at Limit. SaveHistory first folds the edit text into the list through
 * AddEntry, then writes every entry and one empty value after them. In sorted mode new entries are
 * inserted in case-insensitive order. Each method that rebuilds or changes the list puts the edit
 * text back afterwards.
 */
#include "gui/base/HistoryComboBox.h"

#include "settings/RegistryKey.h"

#include <QAbstractItemView>
#include <QKeyEvent>
#include <QStyle>

#include <algorithm>

namespace corvane::gui {

namespace {

// Value names are the history name with the decimal index appended: name "Email" and index 2 give
// "Email2".
std::string ValueName(const QString& name, int index) {
    return (name + QString::number(index)).toStdString();
}

// Stable, so entries that are equal ignoring case keep their relative order.
void SortEntries(QStringList& entries) {
    std::stable_sort(entries.begin(), entries.end(), [](const QString& a, const QString& b) {
        return QString::compare(a, b, Qt::CaseInsensitive) < 0;
    });
}

} // namespace

CHistoryComboBox::CHistoryComboBox(QWidget* parent)
    : CHistoryComboBox(RegistryStore::UserStore(), parent) {}

CHistoryComboBox::CHistoryComboBox(RegistryStore store, QWidget* parent)
    : QComboBox(parent), Store(std::move(store)) {
    setEditable(true);
    // With NoInsert, Return does not add the typed text; entries arrive only through AddEntry and
    // LoadHistory.
    setInsertPolicy(QComboBox::NoInsert);
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    setMinimumContentsLength(10);
    // Watches the key presses of the open list so eventFilter can take Delete.
    view()->installEventFilter(this);
}

void CHistoryComboBox::SetSorted(bool sorted) {
    SortedEntries = sorted;
    if (sorted && count() > 1) {
        const QString edit = currentText();
        QStringList entries = Entries();
        SortEntries(entries);
        // Resorting empties the list and refills it; setCurrentIndex(-1) followed by setEditText
        // restores the typed text without selecting an entry.
        clear();
        addItems(entries);
        setCurrentIndex(-1);
        setEditText(edit);
    }
}

int CHistoryComboBox::AddEntry(const QString& text) {
    if (text.isEmpty())
        return -1;
    // MatchFixedString compares case-insensitively, so adding "abc" to a list holding "ABC"
    // returns that entry's index instead of adding a second one.
    const int existing = findText(text, Qt::MatchFixedString); // ignores case
    if (existing >= 0)
        return existing;
    int at = count();
    if (SortedEntries) {
        at = 0;
        // Linear search for the first entry that sorts after text, ignoring case: inserting "b"
        // into [a, c] gives at = 1.
        while (at < count() && QString::compare(itemText(at), text, Qt::CaseInsensitive) <= 0)
            ++at;
    }
    const QString edit = currentText();
    // insertItem can change the edit text, so it is saved before the insert and restored after it.
    insertItem(at, text);
    setEditText(edit);
    return at;
}

QStringList CHistoryComboBox::Entries() const {
    QStringList entries;
    for (int i = 0; i < count(); ++i)
        entries << itemText(i);
    return entries;
}

void CHistoryComboBox::LoadHistory(const QString& name, const std::string& key) {
    const QString edit = currentText();
    clear();
    CRegistryKey reg(Store);
    // When the key cannot be created the list stays empty and only the edit text is restored.
    if (reg.Create(HKey::CurrentUser, "%s", key.c_str()) == kErrorSuccess) {
        // One snapshot of the store for every value.
        const RegistryTree tree = Store.Read();
        const RegistryKeyNode* node = tree.FindKey(reg.KeyPath());
        QStringList entries;
        for (int i = 0; i < Limit; ++i) {
            std::string text;
            // A missing value reads as empty. The first empty value ends the history, matching the
            // empty value that SaveHistory writes after the last entry.
            ReadStringValue(node, ValueName(name, i), text, std::string());
            if (text.empty())
                break;
            entries << QString::fromStdString(text);
        }
        if (SortedEntries)
            std::stable_sort(entries.begin(), entries.end(),
                             [](const QString& a, const QString& b) {
                                 return QString::compare(a, b, Qt::CaseInsensitive) < 0;
                             });
        addItems(entries);
        reg.Close();
    }
    setCurrentIndex(-1);
    setEditText(edit);
}

void CHistoryComboBox::SaveHistory(const QString& name, const std::string& key) {
    // The typed text is saved too, unless it is empty or already present.
    AddEntry(currentText());
    CRegistryKey reg(Store);
    if (reg.Create(HKey::CurrentUser, "%s", key.c_str()) != kErrorSuccess)
        return;
    const QStringList entries = Entries();
    reg.ChangeValues([&](RegistryKeyNode& node) {
        for (int i = 0; i < entries.size(); ++i)
            SetStringValue(node, ValueName(name, i), entries[i].toStdString());
        // The empty value at index entries.size() marks the end, so older values past it from a
        // longer history are never read back.
        SetStringValue(node, ValueName(name, static_cast<int>(entries.size())), std::string());
    });
    reg.Close();
}

int CHistoryComboBox::PopupWidth() const {
    const QFontMetrics metrics(view()->font());
    int widest = 0;
    for (int i = 0; i < count(); ++i)
        widest = std::max(widest, metrics.horizontalAdvance(itemText(i)));
    // averageCharWidth adds slack beyond the widest text. The scroll bar width is added only when
    // the list holds more rows than it shows at once.
    int width = widest + metrics.averageCharWidth();
    if (count() > maxVisibleItems())
        width += style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    // The list's own frame and item margins.
    return width + 2 * view()->frameWidth() +
           2 * style()->pixelMetric(QStyle::PM_FocusFrameHMargin);
}

void CHistoryComboBox::showPopup() {
    // Computed each time the list opens, so the width follows the current entries.
    view()->setMinimumWidth(PopupWidth());
    QComboBox::showPopup();
}

bool CHistoryComboBox::eventFilter(QObject* watched, QEvent* event) {
    if (watched == view() && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
        // Only a row highlighted in the open list is removed; when none is highlighted, Delete
        // goes on to the default handling.
        const QModelIndex highlighted = view()->currentIndex();
        if (highlighted.isValid()) {
            const QString edit = currentText();
            removeItem(highlighted.row());
            setEditText(edit);
            // Consumed so the list does not also act on the key.
            return true;
        }
    }
    return QComboBox::eventFilter(watched, event);
}

} // namespace corvane::gui
