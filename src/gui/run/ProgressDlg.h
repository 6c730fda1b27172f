// CProgressDlg: the progress window of a pass. Shows what the worker has processed, in records
// and in bytes with the rate and the time left, closes by itself when the worker ends, and
// cancels the run on Cancel (Escape and the close button ask first).
#pragma once

#include "engine/ActionWindows.h"
#include "engine/ProgressEstimate.h"
#include "gui/base/MyDialog.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>

#include <cstdint>
#include <functional>

class QLabel;
class QMessageBox;
class QProgressBar;

namespace corvane {
class CActionRun;
}

namespace corvane::gui {

class CElidedLabel;
class CWaitDlg;

class CProgressDlg final : public CMyDialog {
    Q_OBJECT
  public:
    // `counts` are the file-information phase's; `deletionWait` shows the waiting window for
    // the removal first (a backup with BackupDelete on). The run must outlive the window.
    CProgressDlg(CWindowContext& context, CActionRun& run, const CFileInfoCounts& counts,
                 bool deletionWait, QWidget* parent = nullptr);

    // Runs the window modally (after the removal's waiting window, when asked for) and
    // returns ResultOk or ResultCancel.
    int Run();

    // Cancel: CancelRequested, then wait for the worker.
    void reject() override;

    // One timer tick (public for tests that step the window by hand).
    void Tick();
    // Milliseconds of a steady clock, for the rate (tests step it by hand).
    void SetClock(std::function<std::int64_t()> clock) { Clock = std::move(clock); }

  protected:
    void done(int result) override;
    // A stray Escape or the close button asks before it cancels the run.
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    QLabel* AddText(QWidget* group, const char* name, const QString& accessibleName = {});
    void ShowCurrentFile(std::size_t files);
    void ShowBytes();
    void AskCancel();
    void PostClose(int result);

    CActionRun& RunContext;
    const bool Restore;
    const bool DeletionWait;
    const std::uint32_t TotalFolders;
    const std::uint32_t TotalFiles;
    QString Title;

    QProgressBar* FoldersBar;
    QLabel* FoldersText;
    CElidedLabel* FolderName;
    QProgressBar* FilesBar;
    QLabel* FilesText;
    CElidedLabel* FileName;
    QLabel* FileSize;
    QProgressBar* FileBar;
    QLabel* BytesText;
    QLabel* RemainingText;
    QLabel* ElapsedText;

    QTimer Timer;
    QElapsedTimer Started;
    std::function<std::int64_t()> Clock;
    CProgressEstimate Estimate;
    CWaitDlg* OpenWait = nullptr;   // the removal's waiting window while it is open
    QPointer<QMessageBox> Question; // "Cancel the backup?" while it is open
    bool Closing = false;
    bool Cancelling = false;
};

} // namespace corvane::gui
