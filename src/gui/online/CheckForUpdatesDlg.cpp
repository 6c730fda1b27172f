/*
 * Shows the version history fetched from the web service. A stacked layout holds a placeholder
 * label and a page browser, and the label stays in front until a successful answer swaps in the
 * browser. The first show that the program makes sizes the window, restores its saved size and
 * starts the fetch on a background worker. The worker posts the response back to the window's
 * thread, where ShowAnswer either fills the browser or writes the failure into the label. Closing
 * stops the request and saves the size only if that first show happened.
 */
#include "gui/online/CheckForUpdatesDlg.h"

#include "gui/base/FormHelpers.h"
#include "gui/base/Strings.h"
#include "gui/online/PageBrowser.h"
#include "online/ServiceAddress.h"
#include "online/ServiceFailure.h"
#include "online/UpdateCheck.h"

#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace corvane::gui {

namespace {
constexpr int kDesignWidth = 563;
constexpr int kDesignHeight = 355;
} // namespace

CCheckForUpdatesDlg::CCheckForUpdatesDlg(CWindowContext& context, std::string serviceAddress,
                                         COnlineHooks hooks, QWidget* parent)
    : CMyDialog(context, parent), ServiceAddress(std::move(serviceAddress)),
      Hooks(std::move(hooks)) {
    setWindowTitle(tr("Check For Updates"));

    QGroupBox* group = MakeGroup(this, tr("Version History"), QStringLiteral("updatesGroup"));
    // A label, not text painted into an empty view: screen readers read it and hear it change.
    Waiting = new QLabel(group);
    Waiting->setObjectName(QStringLiteral("updatesPlaceholder"));
    Waiting->setAlignment(Qt::AlignCenter);
    Waiting->setWordWrap(true);
    Waiting->setTextFormat(Qt::PlainText);
    Waiting->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    Waiting->setFocusPolicy(Qt::StrongFocus);
    Waiting->setFrameShape(QFrame::StyledPanel);
    Waiting->setBackgroundRole(QPalette::Base);
    Waiting->setAutoFillBackground(true);
    // Set before the browser exists, so the label already reads as retrieving when the window
    // first appears.
    SetPlaceholderText(Text(TextId::RetrievingVersion));

    const QUrl base(QString::fromStdString(ServiceUrl(ServiceAddress)));
    Browser = new CPageBrowser(
        base, [this](const QUrl& link) { Hooks.Open(link); }, group);
    Browser->setObjectName(QStringLiteral("updatesPage"));
    Browser->setAccessibleName(tr("Version History"));

    // The label is added first, so it stays the current page until ShowAnswer switches to the
    // browser.
    Pages = new QStackedLayout;
    Pages->addWidget(Waiting);
    Pages->addWidget(Browser);
    auto* groupLayout = new QVBoxLayout(group);
    groupLayout->addLayout(Pages);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group, 1);
    layout->addWidget(OkCancelRow(this, RowButtons::OkOnly, Text(TextId::CloseButton)));
    SetResizable(true);
    resize(DialogUnits(370, 202));
}

CCheckForUpdatesDlg::~CCheckForUpdatesDlg() = default;

bool CCheckForUpdatesDlg::PageShown() const {
    return Pages->currentWidget() == Browser;
}

void CCheckForUpdatesDlg::showEvent(QShowEvent* event) {
    CMyDialog::showEvent(event);
    // Spontaneous shows come from the window system, such as restoring a minimised window; only
    // the first show the program makes starts the fetch, and only once.
    if (Started || event->spontaneous())
        return;
    Started = true;
    SetDesignSize(kDesignWidth, kDesignHeight);
    RestoreWindowPlacement(false, true, kCheckForUpdatesKey);
    // Draws the placeholder at once rather than at the next pass of the event loop.
    Waiting->repaint();
    StartRequest();
}

void CCheckForUpdatesDlg::StartRequest() {
    // The request keeps its own copies; the answer reaches the window only while it lives.
    Request.Start([this, address = ServiceAddress,
                   hooks = Hooks](std::stop_token stop, const CBackgroundWork::CPost& post) {
        // The stop token is turned into an atomic flag, which is what the fetch hook takes;
        // stopping the work sets it.
        std::atomic<bool> stopFlag{false};
        const std::stop_callback onStop(stop, [&stopFlag] { stopFlag = true; });
        HttpResponse response = hooks.FetchVersionHistory(address, &stopFlag);
        post([this, response = std::move(response)] { ShowAnswer(response); });
    });
}

void CCheckForUpdatesDlg::ShowAnswer(const HttpResponse& response) {
    // An undelivered answer, or any status outside 200 to 299 such as 404, keeps the label in
    // front and writes the reason into it.
    if (!response.Delivered || response.Status < 200 || response.Status > 299) {
        // Plain words first; the transport's own text after them for whoever needs the details.
        QString why = QString::fromStdString(ServiceFailureReason(response));
        if (!response.ErrorText.empty())
            why += QStringLiteral(": ") + QString::fromStdString(response.ErrorText);
        SetPlaceholderText(Text(TextId::RetrievalFailed).arg(why));
        return;
    }
    Browser->setHtml(
        QString::fromUtf8(response.Body.data(), static_cast<qsizetype>(response.Body.size())));
    Pages->setCurrentWidget(Browser);
}

QString CCheckForUpdatesDlg::PlaceholderText() const {
    return Waiting->text();
}

void CCheckForUpdatesDlg::SetPlaceholderText(const QString& text) {
    Waiting->setText(text);
}

void CCheckForUpdatesDlg::done(int result) {
    Request.Stop();
    if (Started)
        SaveWindowPlacement(false, true, kCheckForUpdatesKey);
    CMyDialog::done(result);
}

} // namespace corvane::gui
