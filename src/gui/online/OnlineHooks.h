// What the online commands ask of the desktop, replaceable so that tests never start a browser
// or depend on the machine's network: the connection state, opening an address in the user's
// default browser, where the user guide is, and how the version history page is fetched.
#pragma once

#include "platform/HttpClient.h"
#include "platform/InstallLayout.h" // std::filesystem::path

#include <QUrl>

#include <atomic>
#include <functional>

namespace corvane::gui {

struct COnlineHooks {
    std::function<bool()> Connected;                  // IsNetworkConnected when empty
    std::function<bool(const QUrl&)> OpenUrl;         // QDesktopServices::openUrl when empty
    std::function<std::filesystem::path()> UserGuide; // UserGuideIndex when empty
    // FetchVersionHistoryPage when empty; called on a thread of its own.
    std::function<HttpResponse(const std::string& address, const std::atomic<bool>* stop)>
        FetchPage;

    bool IsConnected() const;
    bool Open(const QUrl& url) const;
    std::filesystem::path UserGuideIndex() const;
    HttpResponse FetchVersionHistory(const std::string& address,
                                     const std::atomic<bool>* stop) const;
};

// Links of a shown page that may go to the browser: web and mail addresses only.
bool IsBrowsableLink(const QUrl& url);

} // namespace corvane::gui
