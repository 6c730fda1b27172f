/*
 * Builds the feedback form and sends it on a background worker. Three fixed drop-down lists, an
 * email field and a comment box sit in a grid, and the button row's accepted signal is rerouted
 * from closing the dialog to OnSubmit. OnSubmit checks the comment, disables the form, shows the
 * busy row and starts the worker, which posts a FeedbackResult back to ShowResult on the window's
 * thread. ShowResult hides the busy row, then either closes the dialog after a success message or
 * re-enables the form once the error message is dismissed.
 */
#include "gui/online/FeedbackDlg.h"

#include "gui/base/FormHelpers.h"
#include "gui/base/HistoryComboBox.h"
#include "gui/base/Strings.h"
#include "gui/main/WindowMessage.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace corvane::gui {

namespace {

// A drop-down list of fixed items, its first one selected. The histories of these lists are
// not stored.
CHistoryComboBox* MakeList(QWidget* parent, const QString& name, const QStringList& items) {
    auto* list = new CHistoryComboBox(RegistryStore(""), parent);
    list->setObjectName(name);
    list->setEditable(false);
    list->addItems(items);
    // Selecting item 0 makes every list start on one of its answers, so each list always carries a
    // value.
    list->setCurrentIndex(0);
    return list;
}

// A label that also names its field for screen readers.
QLabel* MakeFieldLabel(QWidget* parent, const QString& text, QWidget* buddy) {
    // Set on the field itself, since screen readers announce the accessible name of the focused
    // widget.
    buddy->setAccessibleName(text);
    return MakeLabel(parent, text, buddy);
}

} // namespace

CFeedbackDlg::CFeedbackDlg(CWindowContext& context, std::string serviceAddress, QWidget* parent)
    : CMyDialog(context, parent), ServiceAddress(std::move(serviceAddress)),
      System(DescribeSystemForFeedback()) {
    setWindowTitle(tr("Feedback"));

    Form = MakeGroup(this, tr("Form"), QStringLiteral("feedbackForm"));
    About = MakeList(Form, QStringLiteral("feedbackAbout"),
                     {tr("The program in general"), tr("An interface design issue"),
                      tr("A feature suggestion"), tr("A bug")});
    Problem = MakeList(Form, QStringLiteral("feedbackProblem"),
                       {tr("Not a problem"), tr("Noticeable"), tr("Annoying"), tr("Intolerable")});
    Used = MakeList(Form, QStringLiteral("feedbackUsed"),
                    {tr("At home"), tr("At work"), tr("Both at home and work")});
    Email = MakeLineEdit(Form, QStringLiteral("feedbackEmail"));
    Comment = new QPlainTextEdit(Form);
    Comment->setObjectName(QStringLiteral("feedbackComment"));
    // Tab moves to the next control instead of inserting a tab character into the comment.
    Comment->setTabChangesFocus(true);

    Labels = {MakeFieldLabel(Form, tr("This comment is about"), About),
              MakeFieldLabel(Form, tr("How bad is the problem?"), Problem),
              MakeFieldLabel(Form, tr("This software is being used"), Used),
              MakeFieldLabel(Form, tr("Your email address"), Email),
              MakeFieldLabel(Form, tr("Comment"), Comment)};
    auto* grid = new QGridLayout(Form);
    QWidget* fields[] = {About, Problem, Used, Email};
    // Rows 0 to 3 pair Labels[0] to Labels[3] with the fields in the same order; Labels[4] belongs
    // to the comment and is placed separately.
    for (int row = 0; row < 4; ++row) {
        grid->addWidget(Labels[row], row, 0);
        grid->addWidget(fields[row], row, 1);
    }
    // The comment takes the whole width below its label.
    grid->addWidget(Labels[4], 4, 0, 1, 2);
    grid->addWidget(Comment, 5, 0, 1, 2);
    // Column 1 and row 5 take the spare space, so resizing widens the fields and grows the comment
    // box.
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(5, 1);

    // Submit sends; the window closes only once the feedback has gone.
    QDialogButtonBox* buttons = OkCancelRow(this, RowButtons::OkCancel, tr("Submit"));
    Submit = buttons->findChild<QPushButton*>(QStringLiteral("ok"));
    // Removes the row's connections from accepted to this dialog, so Submit no longer closes it;
    // OnSubmit decides when to accept.
    disconnect(buttons, &QDialogButtonBox::accepted, this, nullptr);
    connect(buttons, &QDialogButtonBox::accepted, this, &CFeedbackDlg::OnSubmit);

    // Shown while the feedback is on its way, so a slow service does not look like a hang.
    Busy = new QWidget(this);
    Busy->setObjectName(QStringLiteral("feedbackBusy"));
    auto* busyText = MakeLabel(Busy, tr("Sending your feedback..."), nullptr,
                               QStringLiteral("feedbackBusyText"));
    auto* bar = new QProgressBar(Busy);
    bar->setObjectName(QStringLiteral("feedbackBusyBar"));
    // A range of 0 to 0 turns the bar into a moving busy indicator with no percentage.
    bar->setRange(0, 0);
    bar->setTextVisible(false);
    bar->setAccessibleName(busyText->text());
    auto* busyLayout = new QHBoxLayout(Busy);
    busyLayout->setContentsMargins(0, 0, 0, 0);
    busyLayout->addWidget(busyText);
    busyLayout->addWidget(bar, 1);
    Busy->hide();

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Form, 1);
    layout->addWidget(Busy);
    layout->addWidget(buttons);
    resize(DialogUnits(260, 201));
}

CFeedbackDlg::~CFeedbackDlg() = default;

void CFeedbackDlg::EnableForm(bool enable) {
    Form->setEnabled(enable);
    Submit->setEnabled(enable);
}

void CFeedbackDlg::OnSubmit() {
    // A second Submit while a request is on its way is ignored.
    if (Sending())
        return;
    const FeedbackForm form{About->currentText().toStdString(),
                            Problem->currentText().toStdString(), Used->currentText().toStdString(),
                            Email->text().toStdString(), Comment->toPlainText().toStdString()};
    // An empty comment stops here with a message; the form stays enabled and nothing is sent.
    if (IsFeedbackCommentEmpty(form.Comment)) {
        OpenMessage(this, Text(TextId::CommentEmpty), QMessageBox::NoIcon, QMessageBox::Ok);
        return;
    }
    EnableForm(false);
    Busy->show();
    // Set before the worker starts, so Sending reports true from here until ShowResult clears it.
    AwaitingResult = true;
    // The request keeps its own copies; the result reaches the window only while it lives.
    // An earlier failed attempt has delivered its result; its thread may still be ending.
    Sender.Start([this, address = ServiceAddress, form,
                  system = System](std::stop_token stop, const CBackgroundWork::CPost& post) {
        // Stopping the worker sets this flag, which SendFeedbackWorker takes as its stop signal.
        std::atomic<bool> stopFlag{false};
        const std::stop_callback onStop(stop, [&stopFlag] { stopFlag = true; });
        const FeedbackResult result = SendFeedbackWorker(address, form, system, &stopFlag);
        post([this, result] { ShowResult(result); });
    });
}

void CFeedbackDlg::ShowResult(const FeedbackResult& result) {
    AwaitingResult = false;
    Busy->hide();
    // The sending state is reset before this check, so a dialog hidden meanwhile no longer counts
    // as sending and shows no message.
    if (!isVisible())
        return; // cancelled meanwhile
    switch (result.Outcome) {
    case FeedbackOutcome::Sent:
        OpenMessage(this, Text(TextId::FeedbackSent), QMessageBox::Information, QMessageBox::Ok,
                    [this](QMessageBox::StandardButton) { accept(); });
        return;
    case FeedbackOutcome::NoSuccessCode:
        OpenMessage(this, Text(TextId::NoReturnCode), QMessageBox::Critical, QMessageBox::Ok,
                    [this](QMessageBox::StandardButton) { EnableForm(true); });
        return;
    case FeedbackOutcome::TransportFailure:
        OpenMessage(this, QString::fromStdString(result.ErrorText), QMessageBox::Critical,
                    QMessageBox::Ok, [this](QMessageBox::StandardButton) { EnableForm(true); })
            ->setTextFormat(Qt::PlainText);
        return;
    }
}

} // namespace corvane::gui
