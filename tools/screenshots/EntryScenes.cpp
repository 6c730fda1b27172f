// Scenes of the Add Folder window: a new entry and an entry being edited.
#include "Scene.h"

#include "gui/entry/AddFolderDlg.h"
#include "session/Session.h"

#include <filesystem>

namespace corvane::screenshots {
namespace {

// One set with two entries; it outlives the windows that show it.
CSession& SampleSession() {
    static CSession session;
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
    auto* dialog = new gui::CAddFolderDlg(scene.Window, SampleSession());
    dialog->SetSourceFolder("/home/ann/Pictures");
    return dialog;
}

QWidget* EditFolder(CSceneContext& scene) {
    return new gui::CAddFolderDlg(scene.Window, SampleSession(), 0);
}

const CSceneRegistration kAddFolder("add-folder", AddFolder);
const CSceneRegistration kEditFolder("edit-folder", EditFolder);

} // namespace
} // namespace corvane::screenshots
