// CProgressDlg: the progress window of a pass. Shows what the worker has processed, closes by
// itself when the worker ends, and cancels the run on Cancel.
#pragma once

#include "engine/ActionWindows.h"
#include "gui/base/MyDialog.h"

#include <QTimer>

#include <cstdint>

class QLabel;
class QProgressBar;

namespace corvane {
class CActionRun;
}

namespace corvane::gui {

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

    // Cancel, Escape and the close button: CancelRequested, then wait for the worker.
    void reject() override;

    // One timer tick (public for tests that step the window by hand).
    void Tick();

  protected:
    void done(int result) override;

  private:
    QLabel* AddText(QWidget* group, const char* name);
    void PostClose(int result);

    CActionRun& RunContext;
    const bool Restore;
    const bool DeletionWait;
    const std::uint32_t TotalFolders;
    const std::uint32_t TotalFiles;
    QString Title;

    QProgressBar* FoldersBar;
    QLabel* FoldersText;
    QLabel* FolderName;
    QProgressBar* FilesBar;
    QLabel* FilesText;
    QLabel* FileName;
    QLabel* FileSize;
    QLabel* ElapsedText;

    QTimer Timer;
    CWaitDlg* OpenWait = nullptr; // the removal's waiting window while it is open
    bool Closing = false;
    bool Cancelling = false;
};

} // namespace corvane::gui
