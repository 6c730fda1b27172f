// CPageBrowser: shows a page the web service returned, inert: no scripts, nothing fetched
// beyond the page itself (images, style sheets and frames stay empty), no context menu, and a
// link goes to the user's browser only when it is clicked.
#pragma once

#include <QTextBrowser>

#include <functional>

namespace corvane::gui {

class CPageBrowser final : public QTextBrowser {
    Q_OBJECT
  public:
    // `openLink` receives every clicked web or mail link, made absolute against `base`.
    CPageBrowser(QUrl base, std::function<void(const QUrl&)> openLink, QWidget* parent = nullptr);

    // How many resources the page asked for (and did not get).
    int RefusedResources() const { return Refused; }

    QVariant loadResource(int type, const QUrl& name) override;

  private:
    QUrl Base;
    int Refused = 0;
};

} // namespace corvane::gui
