// CHistoryComboBox: an editable combo box that remembers earlier inputs. The entries live in
// a registry key as string values named by the history name and their index ("Email0",
// "Email1", ...), ended by one empty value. A text that differs from an entry only in letter
// case counts as that entry. Delete removes the highlighted entry of the open list.
#pragma once

#include "platform/RegistryStore.h"

#include <QComboBox>

#include <string>

namespace corvane::gui {

class CHistoryComboBox : public QComboBox {
    Q_OBJECT
  public:
    static constexpr int kDefaultLimit = 500;

    // Keeps its history in the current user's registry store.
    explicit CHistoryComboBox(QWidget* parent = nullptr);
    explicit CHistoryComboBox(RegistryStore store, QWidget* parent = nullptr);

    // The most entries LoadHistory reads.
    void SetLimit(int limit) { Limit = limit; }
    int EntryLimit() const { return Limit; }

    // Entries kept in alphabetical order, ignoring case.
    void SetSorted(bool sorted);
    bool Sorted() const { return SortedEntries; }

    // `key` is a path below HKEY_CURRENT_USER, for example
    // "Software\\Marrowfield\\Corvane\\Settings\\Scheduler\\Email". Loading replaces the
    // entries and keeps the edit text; saving first adds the edit text when it is new.
    void LoadHistory(const QString& name, const std::string& key);
    void SaveHistory(const QString& name, const std::string& key);

    // Adds `text` unless it is empty or an entry already says it (ignoring case); returns the
    // index of the new or existing entry, -1 for an empty text.
    int AddEntry(const QString& text);

    QStringList Entries() const;

    // Opens the list at least as wide as its widest entry.
    void showPopup() override;
    int PopupWidth() const;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    RegistryStore Store;
    int Limit = kDefaultLimit;
    bool SortedEntries = false;
};

} // namespace corvane::gui
