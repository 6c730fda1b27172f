/*
 * Connects the restore engine to a window through three free functions. AskOverwriteWithBox wraps
 * a modal message box in an OverwriteQuestion callback. RunChosenRestore runs RestoreChosen on the
 * calling thread and then logs the result it got. RestoreResultText turns that result into one
 * status sentence.
 */
#include "gui/browse/ChosenRestoreUi.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QPointer>

namespace corvane::gui {
namespace {

QString Tr(const char* text) {
    return QCoreApplication::translate("corvane::gui::ChosenRestore", text);
}

} // namespace

OverwriteQuestion AskOverwriteWithBox(QWidget* parent) {
    // If the parent window is destroyed before the callback runs, the QPointer becomes null and
    // the box opens with no parent instead of a dangling one.
    QPointer<QWidget> owner(parent);
    // The first argument is not used; only the target path appears in the question.
    return [owner](const std::string&, const std::string& target) {
        QMessageBox box(QMessageBox::Question, QStringLiteral("Corvane"),
                        Tr("'%1' is newer than its backup copy.\n\nReplace it with the backup "
                           "copy?")
                            .arg(QString::fromStdString(target)),
                        QMessageBox::Yes | QMessageBox::YesToAll | QMessageBox::No |
                            QMessageBox::NoToAll | QMessageBox::Cancel,
                        owner.data());
        // No is the default button, so pressing Enter keeps the newer file.
        box.setDefaultButton(QMessageBox::No);
        switch (box.exec()) {
        case QMessageBox::Yes:
            return OverwriteAnswer::Overwrite;
        case QMessageBox::YesToAll:
            return OverwriteAnswer::OverwriteAll;
        case QMessageBox::No:
            return OverwriteAnswer::Skip;
        case QMessageBox::NoToAll:
            return OverwriteAnswer::SkipAll;
        // Cancel lands here, and so does any other result from exec(), such as closing the box.
        default:
            return OverwriteAnswer::Cancel;
        }
    };
}

CRestoreResult RunChosenRestore(const CSettings& settings, FileSystem& files,
                                const CChosenRestore& request, const OverwriteQuestion& ask) {
    CRestoreResult result = RestoreChosen(files, request, ask);
    // The log is written after the restore, so it records the final counts even for a cancelled or
    // partly failed run.
    LogRestoreChosen(settings, request, result);
    return result;
}

QString RestoreResultText(const CRestoreResult& result) {
    // For example, Restored 3, Skipped 1 and two failures with Cancelled set give "Restored 3
    // files; 1 skipped; 2 failed: <first path>: <first reason> (the others are in the log);
    // cancelled."
    QString text =
        result.Restored == 1 ? Tr("Restored 1 file") : Tr("Restored %1 files").arg(result.Restored);
    if (result.Skipped)
        text += Tr("; %1 skipped").arg(result.Skipped);
    if (!result.Failed.empty()) {
        // Only the first failure is named in the sentence; the count covers all of them.
        const CRestoreFailure& first = result.Failed.front();
        text += Tr("; %1 failed: %2: %3")
                    .arg(result.Failed.size())
                    .arg(QString::fromStdString(first.Path), QString::fromStdString(first.Reason));
        if (result.Failed.size() > 1)
            text += Tr(" (the others are in the log)");
    }
    if (result.Cancelled)
        text += Tr("; cancelled");
    return text + QLatin1Char('.');
}

} // namespace corvane::gui
