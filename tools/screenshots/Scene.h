// The screenshot tool's scenes: each window file registers the windows it wants pictured, with
// sample data, under a name that becomes the picture's file name.
//
//   static const CSceneRegistration kSummary("action-summary", [](CSceneContext& scene) {
//       return new CActionSummaryDlg(scene.Window, SampleSummary(), nullptr);
//   });
//
// The tool shows the returned window (without exec: no modal loop), lets it settle, grabs it
// into NAME.png and deletes it.
#pragma once

#include "gui/base/WindowContext.h"
#include "platform/Services.h"

#include <QWidget>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace corvane {
class CSettings;
}

namespace corvane::screenshots {

struct CSceneContext {
    gui::CWindowContext& Window;
    CSettings& Settings;
    // The process's services, except that the shutdown never powers anything off.
    const CServices& Services;
    // A private folder, emptied for every scene, where sample files may be made.
    std::filesystem::path SampleFolder;
};

using SceneBuilder = std::function<QWidget*(CSceneContext&)>;

struct CScene {
    std::string Name;
    SceneBuilder Build;
    int SettleMs = 150; // time the window's timers and first paint get before the grab
    // False for sheets the tool draws itself (icons, animation frames): no window of the
    // program, so the accessibility audit skips them.
    bool ProgramWindow = true;
};

// Every registered scene, in name order.
std::vector<CScene> Scenes();

// Registers a scene at start-up (a namespace-scope object in the window's scene file).
class CSceneRegistration {
  public:
    CSceneRegistration(std::string name, SceneBuilder build, int settleMs = 150,
                       bool programWindow = true);
};

// Runs `end` when the tool closes `window`, before the window's own Cancel handling: a run's
// windows wait for its threads on close, and the samples have none.
void EndOnClose(QWidget* window, std::function<void()> end);

} // namespace corvane::screenshots
