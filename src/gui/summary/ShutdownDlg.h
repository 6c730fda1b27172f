// CShutdownDlg: after a completed run, counts down from 30 and then asks the system to power
// the computer off; Cancel before that lets the program go on. When the system refuses, the
// window says so and the program goes on as after Cancel.
#pragma once

#include "gui/base/MyDialog.h"
#include "platform/Shutdown.h"

#include <QTimer>

#include <functional>

class QLabel;
class QPushButton;

namespace corvane::gui {

class CShutdownDlg final : public CMyDialog {
    Q_OBJECT
  public:
    // Ends the process once the power-off was requested; the real one never returns.
    using ProgramEnd = std::function<void()>;

    CShutdownDlg(CWindowContext& context, CShutdown& shutdown, QWidget* parent = nullptr);

    // Tests replace the end of the process and shorten the second.
    void SetProgramEnd(ProgramEnd end) { EndProgram = std::move(end); }
    void SetTickInterval(int milliseconds) { Ticker.setInterval(milliseconds); }

    int Counter() const { return Count; }

    // Ignored once the count has reached 0.
    void reject() override;

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void Tick();
    void ShutDown();

    CShutdown& Shutdown;
    ProgramEnd EndProgram;
    QTimer Ticker;
    QLabel* Status = nullptr;
    QPushButton* Cancel = nullptr;
    int Count = 30;
    bool Started = false;
    bool ShuttingDown = false;
};

} // namespace corvane::gui
