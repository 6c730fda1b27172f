#include "gui/online/FeedbackDlg.h"

#include "gui/base/HistoryComboBox.h"
#include "gui/base/Strings.h"
#include "gui/main/WindowMessage.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace corvane::gui {

namespace {

// A drop-down list of fixed items, its first one selected. The histories of these lists are
// not stored.
CHistoryComboBox* MakeList(QWidget* parent, int id, const QStringList& items) {
    auto* list = new CHistoryComboBox(RegistryStore(""), parent);
    CMyDialog::SetControlId(list, id);
    list->setEditable(false);
    list->addItems(items);
    list->setCurrentIndex(0);
    return list;
}

QLabel* MakeLabel(QWidget* parent, const QString& text, QWidget* buddy) {
    auto* label = new QLabel(text, parent);
    label->setBuddy(buddy);
    buddy->setAccessibleName(text);
    return label;
}

} // namespace

CFeedbackDlg::CFeedbackDlg(CWindowContext& context, std::string serviceAddress, QWidget* parent)
    : CMyDialog(context, parent), ServiceAddress(std::move(serviceAddress)),
      System(DescribeSystemForFeedback()) {
    setWindowTitle(QStringLiteral("Feedback"));

    Form = new QGroupBox(QStringLiteral("Form"), this);
    SetControlId(Form, kFeedbackForm);
    About = MakeList(Form, kFeedbackAbout,
                     {QStringLiteral("The program in general"),
                      QStringLiteral("An interface design issue"),
                      QStringLiteral("A feature suggestion"), QStringLiteral("A bug")});
    Problem = MakeList(Form, kFeedbackProblem,
                       {QStringLiteral("Not a problem"), QStringLiteral("Noticeable"),
                        QStringLiteral("Annoying"), QStringLiteral("Intolerable")});
    Used = MakeList(Form, kFeedbackUsed,
                    {QStringLiteral("At home"), QStringLiteral("At work"),
                     QStringLiteral("Both at home and work")});
    Email = new QLineEdit(Form);
    SetControlId(Email, kFeedbackEmail);
    Comment = new QPlainTextEdit(Form);
    SetControlId(Comment, kFeedbackComment);
    Comment->setTabChangesFocus(true);

    Labels = {MakeLabel(Form, QStringLiteral("This comment is about"), About),
              MakeLabel(Form, QStringLiteral("How bad is the problem?"), Problem),
              MakeLabel(Form, QStringLiteral("This software is being used"), Used),
              MakeLabel(Form, QStringLiteral("Your email address"), Email),
              MakeLabel(Form, QStringLiteral("Comment"), Comment)};
    auto* grid = new QGridLayout(Form);
    QWidget* fields[] = {About, Problem, Used, Email};
    for (int row = 0; row < 4; ++row) {
        grid->addWidget(Labels[row], row, 0);
        grid->addWidget(fields[row], row, 1);
    }
    // The comment takes the whole width below its label.
    grid->addWidget(Labels[4], 4, 0, 1, 2);
    grid->addWidget(Comment, 5, 0, 1, 2);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(5, 1);

    Submit = new QPushButton(QStringLiteral("Submit"), this);
    SetControlId(Submit, kFeedbackSubmit);
    Submit->setDefault(true);
    connect(Submit, &QPushButton::clicked, this, &CFeedbackDlg::OnSubmit);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    SetControlId(cancel, ResultCancel);
    cancel->setAutoDefault(false);
    connect(cancel, &QPushButton::clicked, this, &CFeedbackDlg::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(Submit);
    buttons->addWidget(cancel);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Form, 1);
    layout->addLayout(buttons);
    resize(DialogUnits(260, 201));
}

CFeedbackDlg::~CFeedbackDlg() = default;

void CFeedbackDlg::EnableForm(bool enable) {
    Form->setEnabled(enable);
    Submit->setEnabled(enable);
}

void CFeedbackDlg::OnSubmit() {
    if (Sending())
        return;
    const FeedbackForm form{About->currentText().toStdString(),
                            Problem->currentText().toStdString(), Used->currentText().toStdString(),
                            Email->text().toStdString(), Comment->toPlainText().toStdString()};
    if (IsFeedbackCommentEmpty(form.Comment)) {
        OpenMessage(this, Text(TextId::CommentEmpty), QMessageBox::NoIcon, QMessageBox::Ok);
        return;
    }
    EnableForm(false);
    AwaitingResult = true;
    // The request keeps its own copies; the result reaches the window only while it lives.
    // An earlier failed attempt has delivered its result; its thread may still be ending.
    Sender.Start([this, address = ServiceAddress, form,
                  system = System](std::stop_token stop, const CBackgroundWork::CPost& post) {
        std::atomic<bool> stopFlag{false};
        const std::stop_callback onStop(stop, [&stopFlag] { stopFlag = true; });
        const FeedbackResult result = SendFeedbackWorker(address, form, system, &stopFlag);
        post([this, result] { ShowResult(result); });
    });
}

void CFeedbackDlg::ShowResult(const FeedbackResult& result) {
    AwaitingResult = false;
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
