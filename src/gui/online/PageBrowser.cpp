#include "gui/online/PageBrowser.h"

#include "gui/online/OnlineHooks.h"

namespace corvane::gui {

CPageBrowser::CPageBrowser(QUrl base, std::function<void(const QUrl&)> openLink, QWidget* parent)
    : QTextBrowser(parent), Base(std::move(base)) {
    setOpenLinks(false);
    setOpenExternalLinks(false);
    setContextMenuPolicy(Qt::NoContextMenu);
    connect(this, &QTextBrowser::anchorClicked, this,
            [this, openLink = std::move(openLink)](const QUrl& link) {
                const QUrl target = Base.resolved(link);
                if (IsBrowsableLink(target) && openLink)
                    openLink(target);
            });
}

QVariant CPageBrowser::loadResource(int, const QUrl&) {
    // The page is shown as it came: nothing it names is fetched, from the network or from disk.
    ++Refused;
    return {};
}

} // namespace corvane::gui
