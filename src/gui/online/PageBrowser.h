// CPageBrowser: shows a page the web service returned, inert: no scripts, nothing fetched
// beyond the page itself (images, style sheets and frames stay empty), no context menu, and a
// link goes to the user's browser only when it is clicked.
#pragma once

#include <QSet>
#include <QTextBrowser>
#include <QUrl>

#include <functional>

namespace corvane::gui {

class CPageBrowser final : public QTextBrowser {
    Q_OBJECT
  public:
    // `openLink` receives every clicked web or mail link, made absolute against `base`.
    CPageBrowser(QUrl base, std::function<void(const QUrl&)> openLink, QWidget* parent = nullptr);

    // What the page asked for (and did not get).
    const QSet<QUrl>& RefusedResources() const { return Refused; }

    QVariant loadResource(int type, const QUrl& name) override;

  private:
    QUrl Base;
    QSet<QUrl> Refused;
};

} // namespace corvane::gui
