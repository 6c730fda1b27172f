// CBrowseBackupDlg: the backup folder of one entry as a tree (name, size, date modified, earlier
// versions), filled folder by folder in the background, with a search by name; the chosen
// files and folders go back to the source folder or to a folder the user picks.
#pragma once

#include "engine/BackupBrowse.h"
#include "engine/RestoreChosen.h"
#include "gui/base/BackgroundWork.h"
#include "gui/base/MyDialog.h"
#include "gui/versions/VersionsDlg.h"
#include "session/Backup.h"

#include <deque>
#include <memory>
#include <string>
#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;

namespace corvane {
class FileSystem;
}

namespace corvane::gui {

class CBrowseBackupDlg final : public CMyDialog {
    Q_OBJECT
  public:
    enum Column { kNameColumn, kSizeColumn, kDateColumn, kVersionsColumn };

    // `entry` with its folders expanded, as a run holds them.
    CBrowseBackupDlg(CWindowContext& context, FileSystem& files, const CBackup& entry,
                     QWidget* parent = nullptr, FolderChooser chooser = DesktopFolderChooser());
    ~CBrowseBackupDlg() override;

    // Replaces the message box that asks before a newer file is replaced (tests).
    void SetOverwriteQuestion(OverwriteQuestion question) { Question = std::move(question); }

    // Until every folder asked for is listed and a search has ended.
    bool Busy() const;
    // The item below the backup folder that a row stands for.
    static std::string PathOf(const QTreeWidgetItem* item);

  private:
    void ShowTree();
    void LoadFolder(QTreeWidgetItem* item);
    void StartNextLoad();
    void FillFolder(QTreeWidgetItem* parent, const std::vector<CBackupItem>& items, bool failed);
    void FitColumns();
    QTreeWidgetItem* MakeRow(const CBackupItem& item, const QString& name);
    void StartSearch();
    void AddFound(const std::vector<CBackupItem>& items);
    std::vector<std::string> SelectedPaths() const;
    const QTreeWidgetItem* SelectedFile() const;
    void UpdateButtons();
    void Restore(const std::string& targetFolder);
    void RestoreToSource();
    void RestoreToFolder();
    void OpenVersions();

    FileSystem& Files;
    const CBackup Entry;
    const std::string Root; // the entry's backup folder
    FolderChooser Chooser;
    OverwriteQuestion Question;
    QLineEdit* Search = nullptr;
    QTimer* SearchDelay = nullptr;
    QTreeWidget* Tree = nullptr;
    QPushButton* RestoreButton = nullptr;
    QPushButton* RestoreToButton = nullptr;
    QPushButton* VersionsButton = nullptr;
    QLabel* Status = nullptr;
    // Folders waiting to be listed; one listing runs at a time.
    std::deque<QTreeWidgetItem*> Pending;
    QTreeWidgetItem* Loading = nullptr;
    bool Searching = false;
    // Changes whenever the tree is emptied, so late results of an earlier fill are dropped.
    int Generation = 0;
    // Last members: nothing they post runs once the window is being destroyed.
    CBackgroundWork Lister{this};
    CBackgroundWork Finder{this};
};

} // namespace corvane::gui
