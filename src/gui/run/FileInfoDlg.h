// CFileInfoDlg: the File Information window. Shows what the two listing threads of a run have
// counted so far, and lets the user continue once both are done, or cancel.
#pragma once

#include "gui/base/MyDialog.h"

#include <QTimer>

class QLabel;
class QPushButton;

namespace corvane {
class CFileInfoJob;
}

namespace corvane::gui {

class CRunAnimation;

class CFileInfoDlg final : public CMyDialog {
    Q_OBJECT
  public:
    // With `autoContinue` (a scheduled or command-line run, or NoInteract) the window closes by
    // itself once both sides are done. The job must outlive the window.
    CFileInfoDlg(CWindowContext& context, CFileInfoJob& job, bool autoContinue,
                 QWidget* parent = nullptr);

    // Cancel, Escape and the close button: CancelRequested, then wait for the listing threads.
    void reject() override;

  protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

  private:
    struct SideTexts {
        QLabel* Files;
        QLabel* Folders;
        QLabel* Size;
        QLabel* Status;
    };
    QWidget* MakeSide(const QString& title, const QString& side, SideTexts& texts);
    void TickSource();
    void TickBackup();
    void AfterTick();
    void PostClose(int result);

    CFileInfoJob& Job;
    const bool AutoContinue;
    SideTexts Source{};
    SideTexts Backup{};
    CRunAnimation* Animation;
    QPushButton* ContinueButton;
    QTimer SourceTimer;
    QTimer BackupTimer;
    bool Started = false;
    bool Finished = false;   // both sides done: Continue enabled
    bool Closing = false;    // a close is posted
    bool Cancelling = false; // inside the Cancel handling
};

} // namespace corvane::gui
