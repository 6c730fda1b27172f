// CViewLogDlg: the log file's entries, newest first, filtered by kind, action and age. The file
// is read on a thread while the waiting window shows; the filter and the window's placement
// are kept in the registry.
#pragma once

#include "gui/base/BackgroundWork.h"
#include "gui/base/MyDialog.h"
#include "log/LogReader.h"

#include <QPointer>
#include <QString>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;

namespace corvane::gui {

class CSortListCtrl;

// One row as the reading thread prepares it.
struct CLogRow {
    QString Date;
    QString Message;
    std::uint64_t Key = 0; // seconds and ticks: the order of writing
    int Image = -1;        // by kind: 0 user, 1 scheduled, 2 error
};

class CViewLogDlg final : public CMyDialog {
    Q_OBJECT
  public:
    CViewLogDlg(CWindowContext& context, QWidget* parent = nullptr);
    ~CViewLogDlg() override;

    // Seconds since 1970 for the age filter; the system clock unless a test sets its own.
    using SecondsClock = std::function<std::int64_t()>;
    void SetClock(SecondsClock clock) { Clock = std::move(clock); }

    // The filter as the window was opened or last refreshed.
    const CLogFilter& Filter() const { return Values; }
    // While the reading thread runs.
    bool Reading() const { return ReadingFlag.load() != 0; }
    // The waiting window while the file is read; null otherwise.
    QDialog* WaitWindow() const { return Waiting; }

    // Stops a running read, keeps the filter and the placement, then closes.
    void done(int result) override;
    // With the log off the window never shows: only the message that says so, then it closes.
    void setVisible(bool visible) override;

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    using RowBatch = std::shared_ptr<std::vector<CLogRow>>;

    void LoadFilter();
    void SaveFilter();
    void ShowFilter();
    void TakeFilter();
    void SetupList();
    void OnDisplayLast();
    void Refresh();
    void AppendRows(const std::vector<CLogRow>& rows);
    void FinishRead(const CLogReadResult& result);
    void ShowStatus(const QString& text);
    void StopRead();
    void OnWaitFinished(int result);

    CLogFilter Values;
    SecondsClock Clock;
    QCheckBox* Errors;
    QCheckBox* User;
    QCheckBox* Scheduled;
    QCheckBox* Backup;
    QCheckBox* Restore;
    QCheckBox* DisplayLast;
    QComboBox* Number;
    QComboBox* Unit;
    CSortListCtrl* List;
    QLabel* StatusText;
    QPointer<QDialog> Waiting;
    std::atomic<int> ReadingFlag{0};
    bool ErrorFlag = false;
    QString ErrorText;
    bool Started = false;
    bool Closing = false;
    // Last member: nothing it posts runs once the window is being destroyed. A stopped
    // read posts nothing more, so rows of an earlier read never mix with a later one.
    CBackgroundWork Read{this};
};

} // namespace corvane::gui
