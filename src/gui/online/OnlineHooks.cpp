#include "gui/online/OnlineHooks.h"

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

bool IsBrowsableLink(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https") ||
                             scheme == QLatin1String("mailto"));
}

} // namespace corvane::gui
