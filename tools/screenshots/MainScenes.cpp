// Scenes of the windows the main window opens: the set manager with its naming window, and
// About.
#include "Scene.h"

#include "gui/base/SortListCtrl.h"
#include "gui/main/AboutDlg.h"
#include "gui/main/ManageSetsDlg.h"
#include "gui/main/SetNameDlg.h"
#include "session/Session.h"

namespace corvane::screenshots {
namespace {

// Three sets, the first with an active schedule; it outlives the windows that show it.
CSession& SampleSession() {
    static CSession session;
    session.Sets.clear();
    for (const char* name : {"Documents and Mail", "Photos", "Projects (weekly)"}) {
        CSet set;
        set.Name = name;
        session.AddSet(set);
    }
    session.SetAt(0).Scheduler.Active = 1;
    session.SetAt(2).Scheduler.Active = 1;
    return session;
}

QWidget* ManageSets(CSceneContext& scene) {
    auto* dialog = new gui::CManageSetsDlg(scene.Window, SampleSession());
    auto* list = dialog->ControlAs<gui::CSortListCtrl>(1061);
    list->setCurrentItem(list->Row(1));
    return dialog;
}

QWidget* DuplicateSet(CSceneContext& scene) {
    return new gui::CSetNameDlg(scene.Window, "Duplicate Backup Set", "Photos [Copy]", {});
}

QWidget* About(CSceneContext& scene) {
    return new gui::CAboutDlg(scene.Window);
}

const CSceneRegistration kManageSets("manage-sets", ManageSets);
const CSceneRegistration kDuplicateSet("set-name", DuplicateSet);
const CSceneRegistration kAbout("about", About);

} // namespace
} // namespace corvane::screenshots
