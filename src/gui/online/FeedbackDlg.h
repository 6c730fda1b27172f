// CFeedbackDlg: the "Feedback" window. A short structured comment sent to the web service on
// a thread of its own; the form stays disabled, with a moving bar and "Sending your
// feedback..." beside it, until the service has answered or failed. Cancel stays enabled.
#pragma once

#include "gui/base/BackgroundWork.h"
#include "gui/base/MyDialog.h"
#include "online/Feedback.h"

#include <functional>
#include <string>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

namespace corvane::gui {

class CHistoryComboBox;

class CFeedbackDlg final : public CMyDialog {
    Q_OBJECT
  public:
    CFeedbackDlg(CWindowContext& context, std::string serviceAddress, QWidget* parent = nullptr);
    ~CFeedbackDlg() override;

    void OnSubmit();
    // Whether a feedback is on its way.
    bool Sending() const { return AwaitingResult; }

  private:
    void EnableForm(bool enable);
    void ShowResult(const FeedbackResult& result);

    std::string ServiceAddress;
    FeedbackSystem System;
    QGroupBox* Form = nullptr;
    CHistoryComboBox* About = nullptr;
    CHistoryComboBox* Problem = nullptr;
    CHistoryComboBox* Used = nullptr;
    QLineEdit* Email = nullptr;
    QPlainTextEdit* Comment = nullptr;
    QPushButton* Submit = nullptr;
    QWidget* Busy = nullptr;
    QList<QLabel*> Labels;
    bool AwaitingResult = false;
    // Last member: destroying it stops a request still under way, and nothing it posts runs
    // once the window is being destroyed.
    CBackgroundWork Sender{this};
};

} // namespace corvane::gui
