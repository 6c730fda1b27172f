/*
 * Shows the session's questions and file dialogs as Qt message boxes and file dialogs, whichever
 * thread asks. Every public call wraps its work in OnGuiThread, which runs it at once on the GUI
 * thread and otherwise posts it through the mailbox and blocks the caller on a future until the
 * GUI thread sets the answer. The file dialog helpers are static, so a dialog can be built without
 * being run.
 */
#include "gui/main/QtSessionUi.h"

#include "gui/base/CallMailbox.h"
#include "gui/base/FormHelpers.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QThread>

#include <future>
#include <memory>

namespace corvane::gui {

namespace {

const QString kCaption = QStringLiteral("Corvane");

QMessageBox::StandardButton Ask(QWidget* parent, QMessageBox::Icon icon, const std::string& text,
                                QMessageBox::StandardButtons buttons) {
    QMessageBox box(icon, kCaption, QString::fromStdString(text), buttons, parent);
    TextOnlyButtons(&box);
    // exec returns the clicked standard button as an int, which is cast back.
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

} // namespace

// The mailbox has no parent object and belongs to the thread that constructs it, the GUI thread;
// OnGuiThread compares the calling thread against it.
QtSessionUi::QtSessionUi(QWidget* parent) : Parent(parent), Mailbox(new CCallMailbox(nullptr)) {}

QtSessionUi::~QtSessionUi() = default;

template <class Ask, class Result> Result QtSessionUi::OnGuiThread(Ask ask, Result dropped) {
    if (QThread::currentThread() == Mailbox->thread())
        return ask();
    // The promise goes with the call: a call dropped unrun breaks it, and the caller gets
    // `dropped` instead of waiting for ever.
    auto answer = std::make_shared<std::promise<Result>>();
    std::future<Result> future = answer->get_future();
    // Capturing ask by reference holds because this thread waits in future.get() until the call
    // has run or been dropped.
    Mailbox->Post([answer, &ask] { answer->set_value(ask()); });
    try {
        return future.get();
    } catch (const std::future_error&) {
        return dropped;
    }
}

SessionUi::Answer QtSessionUi::AskYesNoCancel(const std::string& text) {
    return OnGuiThread(
        [&] {
            switch (Ask(Parent, QMessageBox::Question, text,
                        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel)) {
            case QMessageBox::Yes:
                return Yes;
            case QMessageBox::No:
                return No;
            default: // Escape and the close button cancel
                return Cancel;
            }
        },
        Cancel);
}

bool QtSessionUi::AskYesNo(const std::string& text) {
    return OnGuiThread(
        [&] {
            return Ask(Parent, QMessageBox::Question, text, QMessageBox::Yes | QMessageBox::No) ==
                   QMessageBox::Yes;
        },
        false);
}

void QtSessionUi::ShowMessage(const std::string& text) {
    OnGuiThread([&] {
        Ask(Parent, QMessageBox::NoIcon, text, QMessageBox::Ok);
        // A dummy result gives OnGuiThread a type to hand back; nothing reads it.
        return 0;
    });
}

std::optional<std::string> QtSessionUi::AskSaveFileName(const FileDialogRequest& request) {
    return OnGuiThread([&] { return RunFileDialog(request, /*save=*/true); });
}

std::optional<std::string> QtSessionUi::AskOpenFileName(const FileDialogRequest& request) {
    return OnGuiThread([&] { return RunFileDialog(request, /*save=*/false); });
}

QString QtSessionUi::NameFilter(const std::string& caption, const std::string& pattern) {
    // The dialog reads the patterns from the parentheses, separated by blanks; "*.*" would
    // hide every file without an extension here, where it means every file.
    QStringList patterns =
        QString::fromStdString(pattern).split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (QString& each : patterns) {
        each = each.trimmed();
        if (each == QLatin1String("*.*"))
            each = QStringLiteral("*");
    }
    QString name = QString::fromStdString(caption);
    // A parenthesised part of the caption is cut off and rebuilt from the pattern, unless the '('
    // is the first character. Example: caption "Corvane Files (*.cvn)" with pattern "*.cvn; *.*"
    // gives "Corvane Files (*.cvn *)".
    if (const qsizetype open = name.lastIndexOf(QLatin1Char('(')); open > 0)
        name.truncate(open);
    return name.trimmed() + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) +
           QLatin1Char(')');
}

QFileDialog* QtSessionUi::MakeFileDialog(QWidget* parent, const FileDialogRequest& request,
                                         bool save) {
    auto* dialog = new QFileDialog(parent, QString::fromStdString(request.Title));
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setOption(QFileDialog::DontConfirmOverwrite);
    dialog->setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // With MustExist only an existing file can be picked; otherwise any name may be typed.
    dialog->setFileMode(request.MustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    QStringList filters;
    for (const auto& [caption, pattern] : request.Filters)
        filters << NameFilter(caption, pattern);
    dialog->setNameFilters(filters);
    // The suffix is added to a typed name that has none.
    dialog->setDefaultSuffix(QString::fromStdString(request.DefaultExtension));
    dialog->setSizeGripEnabled(true);
    return dialog;
}

std::optional<std::string> QtSessionUi::RunFileDialog(const FileDialogRequest& request, bool save) {
    // The dialog is deleted when this returns; the answer is the first selected file, or no value
    // when the user cancels or selects nothing.
    const std::unique_ptr<QFileDialog> dialog(MakeFileDialog(Parent, request, save));
    if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty())
        return std::nullopt;
    return dialog->selectedFiles().front().toStdString();
}

} // namespace corvane::gui
