// CVersionsDlg: the earlier versions of one backup file, newest first, each restorable to the
// backup or to a folder the user picks.
#pragma once

#include "engine/Versions.h"
#include "gui/base/MyDialog.h"

#include <QString>

#include <functional>
#include <vector>

class QLabel;
class QPushButton;

namespace corvane {
class FileSystem;
}

namespace corvane::gui {

class CSortListCtrl;

// Asks for an existing folder; an empty text when the user cancels. Handed to the window so
// tests never open the desktop's chooser.
using FolderChooser = std::function<QString(QWidget* parent)>;
FolderChooser DesktopFolderChooser();

class CVersionsDlg final : public CMyDialog {
    Q_OBJECT
  public:
    CVersionsDlg(CWindowContext& context, FileSystem& files, CVersionPlace place,
                 QWidget* parent = nullptr, FolderChooser chooser = DesktopFolderChooser());

    // Lists the versions again (after a run, say).
    void Refill();

  private:
    const CFileVersion* Selected() const;
    void UpdateButtons();
    void RestoreToBackup();
    void RestoreToFolder();
    void Restore(const std::string& folder, const std::string& target);

    FileSystem& Files;
    const CVersionPlace Place;
    FolderChooser Chooser;
    std::vector<CFileVersion> Versions;
    CSortListCtrl* List = nullptr;
    QPushButton* ToBackup = nullptr;
    QPushButton* ToFolder = nullptr;
    QLabel* Status = nullptr;
};

} // namespace corvane::gui
