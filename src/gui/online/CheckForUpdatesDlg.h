// CCheckForUpdatesDlg: the "Check For Updates" window. It asks the web service for the version
// history and shows the page it returns; until then a label says "Retrieving version
// information..." or why the page did not come, where screen readers read it.
#pragma once

#include "gui/base/BackgroundWork.h"
#include "gui/base/MyDialog.h"
#include "gui/online/OnlineHooks.h"

#include <string>

class QLabel;
class QStackedLayout;

namespace corvane {
struct HttpResponse;
}

namespace corvane::gui {

class CPageBrowser;

// Where the window keeps its size (not its position).
inline constexpr const char* kCheckForUpdatesKey =
    "Software\\Marrowfield\\Corvane\\Settings\\Check For Updates";

class CCheckForUpdatesDlg final : public CMyDialog {
    Q_OBJECT
  public:
    CCheckForUpdatesDlg(CWindowContext& context, std::string serviceAddress, COnlineHooks hooks,
                        QWidget* parent = nullptr);
    ~CCheckForUpdatesDlg() override;

    // Whether the page has come and is shown in place of the placeholder.
    bool PageShown() const;
    CPageBrowser* Page() const { return Browser; }
    // What the placeholder says while no page is shown.
    QString PlaceholderText() const;

    void done(int result) override;

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void StartRequest();
    void ShowAnswer(const HttpResponse& response);
    void SetPlaceholderText(const QString& text);

    std::string ServiceAddress;
    COnlineHooks Hooks;
    QLabel* Waiting = nullptr;
    CPageBrowser* Browser = nullptr;
    QStackedLayout* Pages = nullptr;
    bool Started = false;
    // Last member: nothing it posts runs once the window is being destroyed.
    CBackgroundWork Request{this};
};

} // namespace corvane::gui
