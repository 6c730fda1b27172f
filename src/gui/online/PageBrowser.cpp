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

QVariant CPageBrowser::loadResource(int, const QUrl& name) {
    // The page is shown as it came: nothing it names is fetched, from the network or from disk.
    Refused.insert(name);
    // Empty but not null: a null answer makes the document read local files itself.
    return QVariant(QByteArray());
}

} // namespace corvane::gui
