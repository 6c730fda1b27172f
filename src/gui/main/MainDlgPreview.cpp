// The main window's Preview command: the preview of the active set's action is made off the
// window's thread while the waiting window shows, then the Preview window lists it.
#include "gui/main/MainDlg.h"

#include "app/MainApp.h"
#include "engine/Preview.h"
#include "gui/base/BackgroundWork.h"
#include "gui/main/WindowMessage.h"
#include "gui/preview/PreviewDlg.h"
#include "gui/run/WaitDlg.h"
#include "session/Session.h"

#include <QPushButton>

namespace corvane::gui {

namespace {
constexpr const char* kBusy =
    "A scheduled event is currently being executed.\nPlease wait for it to finish.";
constexpr const char* kMakingPreview = "Comparing the folders...";
constexpr const char* kSetChanged =
    "The active set or its action changed after the preview. Make a new preview first.";
} // namespace

void CMainDlg::OnPreview() {
    CSet* active = ActiveSet();
    if (!active || !PreviewButton->isEnabled() || PreviewRunning.load() != 0)
        return;
    CMainApp& app = Deps.App;
    // The preview holds the run flag like a run does: no run, scheduled or not, starts while
    // it lists the folders, and none may be going when it starts.
    int idle = 0;
    if (app.ScheduledRun.load() != 0 || !app.ActionRunning.compare_exchange_strong(idle, 1)) {
        OpenMessage(this, QString::fromUtf8(kBusy), QMessageBox::Information, QMessageBox::Ok);
        return;
    }
    CSet set = [&] {
        std::lock_guard lock(app.Session.Lock); // the scheduler thread writes into the sets
        return *active;
    }();
    app.CancelRequested.store(app.StopRequested.load() != 0 ? 1 : 0);
    PreviewRunning.store(1);
    PreviewCancelled = false;
    MadePreview.reset();
    if (!PreviewWork)
        PreviewWork = std::make_unique<CBackgroundWork>(this);
    // The application and its services outlive the window; the set is the work's own copy.
    PreviewWork->Start(
        [this, &app, set = std::move(set)](std::stop_token, const CBackgroundWork::CPost& post) {
            auto preview = std::make_shared<CPreview>(
                MakePreview(set, app.Settings, app.Services, app.CancelRequested));
            post([this, preview] { PreviewMade(preview); });
        });

    auto* wait = new CWaitDlg(Deps.Context, QString::fromUtf8(kMakingPreview), PreviewRunning,
                              nullptr, this);
    wait->setAttribute(Qt::WA_DeleteOnClose);
    wait->setWindowModality(Qt::WindowModal);
    connect(wait, &QDialog::finished, this, [this](int result) {
        if (result == QDialog::Accepted) {
            OpenPreview();
            return;
        }
        // The work ends at its next file; what it made is dropped.
        PreviewCancelled = true;
        Deps.App.CancelRequested.store(1);
    });
    wait->open();
}

void CMainDlg::PreviewMade(std::shared_ptr<CPreview> preview) {
    MadePreview = PreviewCancelled ? nullptr : std::move(preview);
    Deps.App.ActionRunning.store(0);
    PreviewRunning.store(0);
}

void CMainDlg::OpenPreview() {
    std::shared_ptr<CPreview> preview = std::move(MadePreview);
    if (!preview || preview->Cancelled)
        return;
    auto* dialog = new CPreviewDlg(Deps.Context, std::move(*preview), this);
    dialog->setWindowModality(Qt::WindowModal);
    connect(dialog, &QDialog::finished, dialog, &QObject::deleteLater);
    connect(dialog, &QDialog::accepted, this, [this, dialog] {
        const CPreview& shown = dialog->Preview();
        const CSet* set = ActiveSet();
        if (!set || set->Name != shown.SetName || set->Action() != shown.Action) {
            OpenMessage(this, QString::fromUtf8(kSetChanged), QMessageBox::Information,
                        QMessageBox::Ok);
            return;
        }
        // After the window has gone, as a click on Execute would.
        QMetaObject::invokeMethod(
            this, [this] { RunCommand(MainCommand::Execute); }, Qt::QueuedConnection);
    });
    dialog->open();
}

} // namespace corvane::gui
