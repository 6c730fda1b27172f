// CSessionCommands: the main window's commands on the session as a whole: New, Open, Save and
// Save As with their failure messages, and the session a later start of the program hands
// over.
#pragma once

#include <QObject>
#include <QStringList>

#include <functional>
#include <optional>
#include <string>

namespace corvane {
class CMainApp;
class SessionUi;
} // namespace corvane

namespace corvane::gui {

// What the commands need of the window.
struct CSessionCommandHooks {
    // Closes the windows opened over the main window: they show entries of the session that
    // is about to be replaced.
    std::function<void()> CloseChildWindows;
    std::function<void()> Refresh;
    std::function<void()> PostRefresh;
    // The window back from the tray or from minimised.
    std::function<void()> BringBack;
};

class CSessionCommands final : public QObject {
    Q_OBJECT
  public:
    // `app` and `prompts` outlive this object.
    CSessionCommands(CMainApp& app, SessionUi& prompts, CSessionCommandHooks hooks,
                     QObject* parent);

    void New();
    void Open();
    void Save();
    void SaveAs();

    // A later start handed its arguments over: the window comes back, loads the first
    // argument as the session when there is one, and refreshes.
    void OpenHandedOver(const QStringList& arguments);
    // Loads a handed-over session that had to wait, once no action runs (the scan timer).
    void RetryHandedOver();

  private:
    void LoadHandedOver();
    void ShowFailure(const char* format, const std::string& name);
    void KeepOneSet();

    CMainApp& App;
    SessionUi& Prompts;
    CSessionCommandHooks Hooks;
    std::optional<std::string> HandedOverSession;
};

} // namespace corvane::gui
