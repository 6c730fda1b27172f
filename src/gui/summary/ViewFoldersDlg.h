// CViewFoldersDlg: a sortable list of files and folders (name, size, date modified) from which
// an item opens with the desktop's program for it. Long lists are filled on a thread while
// the waiting window shows.
#pragma once

#include "engine/FileInfoList.h"
#include "engine/Versions.h"
#include "gui/base/MyDialog.h"
#include "gui/summary/FileOpener.h"
#include "gui/summary/FolderViewRows.h"
#include "gui/summary/ListFill.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QPushButton;
class QTreeWidgetItem;

namespace corvane {
class FileSystem;
}

namespace corvane::gui {

class CSortListCtrl;

class CViewFoldersDlg final : public CMyDialog {
    Q_OBJECT
  public:
    // Lists up to this many records are filled at once on the window's thread.
    static constexpr std::size_t kDirectFillLimit = CListFill::kDirectFillLimit;

    // An empty caption keeps "View Folders".
    CViewFoldersDlg(CWindowContext& context, const QString& caption, CFileInfoList records,
                    QWidget* parent = nullptr, FileOpener opener = DesktopFileOpener());
    ~CViewFoldersDlg() override;

    // Until the list is complete and sorted (or the fill was cancelled).
    bool Filling() const { return Fill.Filling(); }
    bool FilledOnThread() const { return Fill.FilledOnThread(); }
    // The waiting window while a long list fills; null otherwise.
    QDialog* WaitWindow() const { return Fill.WaitWindow(); }

    // Tells where the earlier versions of a listed file are kept: a "Versions..." button
    // then opens the Versions window for the selected file that has a place.
    using VersionLookup = std::function<std::optional<CVersionPlace>(const std::string& path)>;
    void SetVersionLookup(FileSystem& files, VersionLookup lookup);

    // Shows a "Restore to Source" button that hands the selected rows' paths to `handler`;
    // several rows can then be selected.
    using RestoreHandler = std::function<void(const std::vector<std::string>& paths)>;
    void SetRestoreHandler(RestoreHandler handler);

    // Stops a running fill, saves the placement, then closes.
    void done(int result) override;

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void SetupList();
    void StartFill();
    void AppendRows(const std::vector<CFolderViewRow>& rows);
    void FinishFill();
    void FitColumns();
    void OpenItem(QTreeWidgetItem* item);
    std::optional<CVersionPlace> SelectedPlace() const;
    void UpdateVersionsButton();
    void OpenVersions();
    void RestoreSelected();

    // Shared with the fill thread, never changed after construction.
    std::shared_ptr<const CFileInfoList> Records;
    FileOpener Opener;
    CSortListCtrl* List = nullptr;
    QPushButton* VersionsButton = nullptr;
    QPushButton* RestoreButton = nullptr;
    RestoreHandler Restorer;
    FileSystem* Files = nullptr;
    VersionLookup Lookup;
    bool Started = false;
    // Last member: nothing it posts runs once the window is being destroyed.
    CListFill Fill{*this};
};

} // namespace corvane::gui
