// What the online commands ask of the desktop, replaceable so that tests never start a browser
// or depend on the machine's network: the connection state, opening an address in the user's
// default browser, and where the user guide is.
#pragma once

#include <QUrl>

#include <filesystem>
#include <functional>

namespace corvane::gui {

struct COnlineHooks {
    std::function<bool()> Connected;                  // IsNetworkConnected when empty
    std::function<bool(const QUrl&)> OpenUrl;         // QDesktopServices::openUrl when empty
    std::function<std::filesystem::path()> UserGuide; // UserGuideIndex when empty

    bool IsConnected() const;
    bool Open(const QUrl& url) const;
    std::filesystem::path UserGuideIndex() const;
};

// Links of a shown page that may go to the browser: web and mail addresses only.
bool IsBrowsableLink(const QUrl& url);

} // namespace corvane::gui
