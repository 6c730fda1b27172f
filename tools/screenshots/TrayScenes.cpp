// Scenes of the tray icon: its menu with the window shown and with the window in the tray, the
// menu while an action runs, and the twelve frames of the busy animation.
#include "Scene.h"

#include "gui/Resources.h"
#include "gui/tray/SystemTray.h"
#include "gui/tray/TrayFrames.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QVBoxLayout>

namespace corvane::screenshots {
namespace {

// The tray and a stand-in main window; one scene at a time.
struct CTrayScene {
    QWidget Window;
    gui::CSystemTray Tray{[] { return true; }};
};

CTrayScene& FreshTrayScene() {
    // The last one is left to the end of the process, which may come after the application.
    static CTrayScene* current = nullptr;
    delete current;
    current = new CTrayScene;
    gui::CTrayCommands commands;
    commands.About = [] {};
    commands.Settings = [] {}; // the main window wires the Settings window too
    commands.Exit = [] {};
    commands.Cancel = [] {};
    current->Tray.Attach(&current->Window, std::move(commands));
    current->Tray.Create(false);
    return *current;
}

// The tray's menu as it would open, as a window of its own (sharing the tray's items).
QWidget* MenuCopy(gui::CSystemTray& tray) {
    QMenu* source = tray.PopupMenu();
    auto* menu = new QMenu;
    menu->addActions(source->actions());
    menu->setDefaultAction(source->defaultAction());
    return menu;
}

QWidget* MenuWindowShown(CSceneContext&) {
    CTrayScene& scene = FreshTrayScene();
    scene.Window.resize(200, 100);
    scene.Window.show();
    scene.Tray.SetDefaultItem(gui::TrayCommand::Minimize);
    return MenuCopy(scene.Tray);
}

QWidget* MenuWindowInTray(CSceneContext&) {
    CTrayScene& scene = FreshTrayScene();
    scene.Tray.SetDefaultItem(gui::TrayCommand::Maximize); // the window was never shown
    return MenuCopy(scene.Tray);
}

QWidget* MenuWhileRunning(CSceneContext&) {
    CTrayScene& scene = FreshTrayScene();
    scene.Tray.SetMenu(TrayMenu::CancelOnly);
    return MenuCopy(scene.Tray);
}

QWidget* Frames(CSceneContext&) {
    gui::InitResources();
    const QIcon base = gui::LoadIcon(gui::IconId::Application);
    auto* sheet = new QWidget;
    sheet->setWindowTitle(QStringLiteral("Tray animation"));
    auto* rows = new QVBoxLayout(sheet);
    for (const int size : {16, 32}) {
        auto* row = new QHBoxLayout;
        for (int frame = 0; frame < gui::kTrayFrameCount; ++frame) {
            auto* label = new QLabel;
            label->setPixmap(gui::PaintTrayFrame(base, frame, size));
            row->addWidget(label);
        }
        row->addStretch();
        rows->addLayout(row);
    }
    return sheet;
}

const CSceneRegistration kShown("tray-menu", MenuWindowShown);
const CSceneRegistration kInTray("tray-menu-in-tray", MenuWindowInTray);
const CSceneRegistration kRunning("tray-menu-running", MenuWhileRunning);
const CSceneRegistration kFrames("tray-frames", Frames, 150, /*programWindow=*/false);

} // namespace
} // namespace corvane::screenshots
