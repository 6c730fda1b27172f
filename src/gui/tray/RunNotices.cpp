/*
 * Turns the end of a run, or a skipped missed event, into one desktop notice. `Wanted` checks the
 * run's outcome against the notification setting, and `Summary` and `Body` build the title and
 * text. `Show` posts to the desktop notifier when there is one and it accepts the notice, and
 * otherwise falls back to the tray's balloon. The settings, notifier and tray are only read, never
 * owned.
 */
#include "gui/tray/RunNotices.h"

#include "gui/base/Strings.h"
#include "gui/run/RunTray.h"
#include "platform/DesktopNotifier.h"
#include "settings/Settings.h"

namespace corvane::gui {
namespace {

constexpr int kBalloonSeconds = 10;

// The title picks the restore or backup wording from the action, then fills in the set's name and
// the outcome words.
QString Summary(const CRunReport& report) {
    const TextId id = report.Action == ActionKind::Restore ? TextId::NoticeRestoreEnded
                                                           : TextId::NoticeBackupEnded;
    return Text(id).arg(QString::fromStdString(report.SetName),
                        QString::fromLatin1(OutcomeWords(report.Outcome)));
}

// The outcome line, which carries the error count and any failure, comes first, then a line with
// the counts of added, modified and deleted files.
QString Body(const CRunReport& report) {
    const QString outcome =
        QString::fromStdString(OutcomeLine(report.Outcome, report.Errors.size(), report.Failure));
    return outcome + QStringLiteral(".\n") +
           Text(TextId::NoticeCounts)
               .arg(report.FilesAdded.Count)
               .arg(report.FilesModified.Count)
               .arg(report.FilesDeleted.Count);
}

} // namespace

CRunNotices::CRunNotices(const CSettings& settings, DesktopNotifier* notifier, CRunTray* tray)
    : Settings(settings), Notifier(notifier), Tray(tray) {}

// For example, policy RunNoticesFailures with outcome Completed gives false; with any outcome
// other than Refused or Completed it gives true.
bool CRunNotices::Wanted(std::uint32_t policy, RunOutcome outcome) {
    switch (outcome) {
    case RunOutcome::Refused: // nothing ran; the refusal was said where it happened
        return false;
    case RunOutcome::Completed:
        return policy == RunNoticesEvery;
    default:
        return policy == RunNoticesFailures || policy == RunNoticesEvery;
    }
}

void CRunNotices::RunEnded(const CRunReport& report, bool canOpenLog) {
    if (Wanted(Settings.RunNotifications, report.Outcome))
        Show(Summary(report), Body(report), canOpenLog);
}

// Unlike `RunEnded`, this does not go through `Wanted`: every policy except RunNoticesNone shows
// the skip.
void CRunNotices::MissedEventSkipped(const std::string& setName) {
    if (Settings.RunNotifications == RunNoticesNone)
        return;
    Show(Text(TextId::NoticeMissedSkipped),
         Text(TextId::NoticeMissedSkippedBody).arg(QString::fromStdString(setName)),
         /*canOpenLog=*/false); // a skip leaves no line in the log
}

// The balloon is used both when there is no usable notifier and when `Post` returns false; it
// takes `body` as its text and `summary` as its title.
void CRunNotices::Show(const QString& summary, const QString& body, bool canOpenLog) {
    if (Notifier && Notifier->Available() &&
        Notifier->Post({summary.toStdString(), body.toStdString(), canOpenLog}))
        return;
    // No notification service: the tray says it, where there is one.
    if (Tray)
        Tray->Balloon(body, summary, kBalloonSeconds);
}

} // namespace corvane::gui
