// CAddFolderDlg: the "Add Folder" window. Creates a folder entry at the end of the active set
// or edits one, with history lists of earlier inputs, path tags, folder browsing and drops,
// and stores the entry in the live session only after every check has passed.
#pragma once

#include "gui/base/MyDialog.h"
#include "session/EntryInput.h"

#include <QString>
#include <QStringList>

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

class QCheckBox;
class QComboBox;
class QFileDialog;

namespace corvane {
class CSession;
class FileSystem;
class CSet;
} // namespace corvane

namespace corvane::gui {

class CHistoryComboBox;

// What the folder browser is asked for.
struct CBrowseRequest {
    QString Title;
    QString Prompt;
    QString StartFolder;
    bool AllowNewFolder = false;
};

// Shows a folder browser; the chosen folder, or nothing when the person cancelled.
using FolderBrowser =
    std::function<std::optional<QString>(QWidget* parent, const CBrowseRequest& request)>;

class CAddFolderDlg final : public CMyDialog {
    Q_OBJECT
  public:
    static constexpr std::ptrdiff_t kNewEntry = -1;

    // Edits entry `editIndex` of the active set of `session` (the live session), its values
    // shown; kNewEntry makes a new entry at the end of the set. `files` answers whether the
    // folders exist and what dropped paths are.
    CAddFolderDlg(CWindowContext& context, CSession& session, FileSystem& files,
                  std::ptrdiff_t editIndex = kNewEntry, QWidget* parent = nullptr);

    bool EditMode() const { return Editing; }
    // The entry OK writes: for a new one, the set's entry count when the window was made.
    std::ptrdiff_t EntryIndex() const { return Index; }

    // Values shown before the window opens (the main window's drops pre-fill them).
    void SetSourceFolder(const QString& text);
    void SetIncludeFiles(const QString& text);
    void SetRecursive(bool recursive);

    // Dropped files and folders (local paths, in order), as a drop onto the window.
    void DropPaths(const QStringList& paths);

    // With the flag set, the entry is stored without asking for more input when every check
    // passes: exec() then returns Accepted at once (and open() emits accepted()) without
    // showing the window. When a check needs the person, the window opens and runs OK,
    // showing the message over it.
    void SetAcceptAtOnce(bool acceptAtOnce) { AcceptAtOnce = acceptAtOnce; }
    // OK without the window and without any message: true when the entry was stored.
    bool StoreAtOnce();
    int exec() override;
    void open() override;

    // Replaces the system folder browser (tests script it).
    void SetFolderBrowser(FolderBrowser browser) { Browser = std::move(browser); }
    static std::optional<QString> BrowseWithFileDialog(QWidget* parent,
                                                       const CBrowseRequest& request);
    // The system folder browser as BrowseWithFileDialog shows it (owned by the caller).
    static QFileDialog* MakeFolderBrowser(QWidget* parent, const CBrowseRequest& request);

    void OnBrowseSource();
    void OnBrowseBackup();

    // Checks the input and stores the entry; leaves the window open with a message when a
    // check fails.
    void accept() override;

  protected:
    void showEvent(QShowEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // The five texts and the two boxes as OK reads them.
    struct CInput : CEntryInput {
        bool ChangeAll = false;
    };

    void Build();
    void LoadHistories();
    void SaveHistories(const CInput& input);
    CSet& ActiveSet() const;

    CInput ReadInput() const;
    // The message of the first failed check among the folder checks, if one fails.
    std::optional<QString> CheckFolders(const CInput& input) const;
    // Fills in the include default and tidies the masks; the message of an invalid one.
    std::optional<QString> CheckMasks(CInput& input) const;
    // Asks whether a folder that does not exist is to be used; `next` runs on OK.
    void ConfirmFolder(const std::string& expanded, const QString& question,
                       std::function<void()> next);
    void Finish(CInput input);
    void Store(const CInput& input);
    void ShowMessage(const QString& text);

    void Browse(CHistoryComboBox* target, const CBrowseRequest& request);
    void AppendTag(QComboBox* tags, CHistoryComboBox* target, int index);

    CSession& Session;
    FileSystem& Files;
    std::ptrdiff_t Index;
    bool Editing;
    bool AcceptAtOnce = false;
    bool OpenedOnce = false;
    FolderBrowser Browser = &CAddFolderDlg::BrowseWithFileDialog;

    CHistoryComboBox* Source = nullptr;
    CHistoryComboBox* Backup = nullptr;
    CHistoryComboBox* ExcludeFolders = nullptr;
    CHistoryComboBox* IncludeFiles = nullptr;
    CHistoryComboBox* ExcludeFiles = nullptr;
    QCheckBox* Recursive = nullptr;
    QCheckBox* ChangeAll = nullptr;
    QComboBox* SourceTags = nullptr;
    QComboBox* BackupTags = nullptr;
};

} // namespace corvane::gui
