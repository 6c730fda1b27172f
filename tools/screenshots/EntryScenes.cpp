// Scenes of the Add Folder window: a new entry, an entry being edited, and its folder browser.
#include "Scene.h"

#include "gui/entry/AddFolderDlg.h"
#include "session/Session.h"

#include <QFileDialog>

#include <filesystem>

namespace corvane::screenshots {
namespace {

// One set with two entries; it outlives the windows that show it.
CSession& SampleSession() {
    static CSession session;
    // The session is static, so each call clears it first; otherwise a second scene would add a
    // second copy of the set.
    session.Sets.clear();
    CSet set;
    set.Name = "Documents and Mail";
    set.LastDestinationFolder = "/media/ann/Backup Disk/<YEAR>";
    CBackup documents;
    documents.SourceFolder = "/home/ann/Documents";
    documents.DestinationFolder = "/media/ann/Backup Disk/<YEAR>";
    documents.IncludeFiles = "*.odt; *.ods; *.pdf";
    documents.ExcludeFiles = "~*; *.tmp";
    documents.ExcludeFolders = "Cache; .git";
    set.AddBackup(documents);
    CBackup mail;
    mail.SourceFolder = "/home/ann/.thunderbird";
    mail.DestinationFolder = "/media/ann/Backup Disk/<YEAR>";
    mail.IncludeFiles = "*.*";
    set.AddBackup(mail);
    session.AddSet(set);
    return session;
}

QWidget* AddFolder(CSceneContext& scene) {
    // The preset source folder is what sets this scene apart from the edit scene below.
    auto* dialog = new gui::CAddFolderDlg(scene.Window, SampleSession(), scene.Services.Files);
    dialog->SetSourceFolder("/home/ann/Pictures");
    return dialog;
}

QWidget* EditFolder(CSceneContext& scene) {
    // This uses the same session and services as AddFolder, adds a trailing 0 and presets no
    // source folder.
    return new gui::CAddFolderDlg(scene.Window, SampleSession(), scene.Services.Files, 0);
}

QWidget* BrowseBackup(CSceneContext& scene) {
    // The two year folders give the folder browser something to list under its starting folder.
    std::filesystem::create_directories(scene.SampleFolder / "Backup Disk" / "2026");
    std::filesystem::create_directories(scene.SampleFolder / "Backup Disk" / "2027");
    gui::CBrowseRequest request{
        "Select Backup Folder", "Select the folder where the backup will be created",
        QString::fromStdString((scene.SampleFolder / "Backup Disk").string()), true};
    // The browser is built with no parent, not on scene.Window, unlike the other dialogs in this
    // file.
    return gui::CAddFolderDlg::MakeFolderBrowser(nullptr, request);
}

const CSceneRegistration kAddFolder("add-folder", AddFolder);
const CSceneRegistration kEditFolder("edit-folder", EditFolder);
const CSceneRegistration kBrowseBackup("browse-backup-folder", BrowseBackup, 400);

} // namespace
} // namespace corvane::screenshots
