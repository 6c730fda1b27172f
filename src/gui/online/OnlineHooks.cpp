/*
 * Each hook calls its replacement function when one is set and otherwise the default from the
 * desktop or network code, so callers never need to know which one is in use.
 */
#include "gui/online/OnlineHooks.h"

#include "online/UpdateCheck.h"
#include "platform/InstallLayout.h"
#include "platform/NetworkState.h"

#include <QDesktopServices>

namespace corvane::gui {

bool COnlineHooks::IsConnected() const {
    return Connected ? Connected() : IsNetworkConnected();
}

bool COnlineHooks::Open(const QUrl& url) const {
    return OpenUrl ? OpenUrl(url) : QDesktopServices::openUrl(url);
}

std::filesystem::path COnlineHooks::UserGuideIndex() const {
    return UserGuide ? UserGuide() : corvane::UserGuideIndex();
}

HttpResponse COnlineHooks::FetchVersionHistory(const std::string& address,
                                               const std::atomic<bool>* stop) const {
    return FetchPage ? FetchPage(address, stop) : FetchVersionHistoryPage(address, stop);
}

bool IsBrowsableLink(const QUrl& url) {
    // The scheme is lowercased, so HTTPS or MailTo also pass; an invalid URL is refused whatever
    // its scheme.
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https") ||
                             scheme == QLatin1String("mailto"));
}

} // namespace corvane::gui
