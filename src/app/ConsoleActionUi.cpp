// The action seam of a run without a display: no window, every message on stderr, and every
// question answered at once.
#include "app/ConsoleActionUi.h"

#include "engine/PerformAction.h"
#include "paths/Format.h"

namespace corvane {

namespace {

// Sums the Size of each listed file. An empty list gives 0, and SummaryCountText then leaves out
// the size part.
std::uint64_t FileBytes(const CFileInfoRefList& files) {
    std::uint64_t total = 0;
    for (const CFileInfo& info : files)
        total += info.Size;
    return total;
}

} // namespace

// Example: two files holding 0 bytes and one folder give "2 files, 1 folders" with no size part.
// The Updated line passes null for `folders`, so it shows a file count only.
std::string SummaryCountText(const CFileInfoRefList& files, const CFileInfoRefList* folders) {
    std::string text = std::to_string(files.size()) + " files";
    if (folders)
        text += ", " + std::to_string(folders->size()) + " folders";
    const std::uint64_t bytes = FileBytes(files);
    if (bytes != 0)
        text += " (" + FormatSize(bytes) + ")";
    return text;
}

std::vector<std::string> SummaryLines(const CActionSummary& summary) {
    // Only the Restore action gets the restore caption and the restore wording of the nothing-read
    // line. Any other action reads as a backup.
    const bool restore = summary.Set.Action() == ActionKind::Restore;
    std::vector<std::string> lines{
        restore ? "Restore Summary" : "Backup Summary",
        "Added: " + SummaryCountText(summary.FilesAdded, &summary.FoldersAdded),
        "Updated: " + SummaryCountText(summary.FilesModified, nullptr),
        "Deleted: " + SummaryCountText(summary.FilesDeleted, &summary.FoldersDeleted),
        "Processed: " + SummaryCountText(summary.FilesProcessed, &summary.FoldersProcessed),
        "Time: " + FormatElapsed(summary.Elapsed, "%H:%M:%S"),
        "Result: " + SummaryOutcomeLine(summary),
    };
    // These lines are added only when they apply. NothingRead takes the place of the unread-folder
    // count, so the two never appear together.
    if (summary.Cancelled)
        lines.push_back("Cancelled: the lists show what was done until then");
    if (summary.NothingRead)
        lines.push_back(restore ? "Failed: no backup folder could be read"
                                : "Failed: no source folder could be read");
    else if (summary.UnreadFolders != 0)
        lines.push_back("Not read: " + std::to_string(summary.UnreadFolders) +
                        " folders (see the log)");
    if (summary.FilesNotCopied != 0)
        lines.push_back("Not copied: " + std::to_string(summary.FilesNotCopied) +
                        " files whose names the backup drive does not allow (see the log)");
    return lines;
}

ConsoleActionUi::ConsoleActionUi(std::ostream& out, bool ignoreErrors)
    : Out(out), IgnoreErrors(ignoreErrors) {}

// The mutex keeps texts from concurrent callers from interleaving. The flush after each text makes
// it appear at once when the stream is buffered.
void ConsoleActionUi::Write(const std::string& text) {
    std::lock_guard lock(Mutex);
    Out << text << '\n';
    Out.flush();
}

// The question is written with its automatic answer in brackets on the line below it, e.g.
// "Retry?" then "[Ignore]".
void ConsoleActionUi::Answered(const std::string& text, const char* answer) {
    Write(text + "\n[" + answer + "]");
}

// The answer is always PromptIgnore. IgnoreErrors only decides whether the prompt and answer are
// echoed.
int ConsoleActionUi::AskAbortRetryIgnore(const std::string& text) {
    if (!IgnoreErrors)
        Answered(text, "Ignore");
    return PromptIgnore;
}

void ConsoleActionUi::ShowError(const std::string& text) {
    Write(text);
}
void ConsoleActionUi::ShowInformation(const std::string& text) {
    Write(text);
}
void ConsoleActionUi::ShowMessage(const std::string& text) {
    Write(text);
}

// One trailing line feed is dropped because Write adds its own. Empty text is kept as it is.
void ConsoleActionUi::ShowCommandLineHelp(const std::string& caption, const std::string& text) {
    std::string body = text;
    if (!body.empty() && body.back() == '\n')
        body.pop_back();
    Write(caption + "\n\nUsage\n" + body);
}

bool ConsoleActionUi::AskMediaAvailable(const std::string& text) {
    Answered(text, "Cancel");
    return false;
}

bool ConsoleActionUi::AskContinueWithoutSecurity(const std::string& text) {
    Answered(text, "Yes");
    return true;
}

// Example: Items 40, Held 50 and folder "/b" give "This backup would remove 40 of the 50 items in
// /b:". Each of FirstPaths follows on its own line, indented by two blanks.
MassDeletionAnswer ConsoleActionUi::AskMassDeletion(const CMassDeletion& deletion) {
    std::string text = "This backup would remove " + std::to_string(deletion.Items) + " of the " +
                       std::to_string(deletion.Held) + " items in " + deletion.BackupFolder + ":";
    for (const std::string& path : deletion.FirstPaths)
        text += "\n  " + path;
    // Nobody is there to confirm: the items stay.
    Answered(text, "Skip deletions for this entry");
    return MassDeletionAnswer::SkipDeletions;
}

bool ConsoleActionUi::AskRunAction(const std::string& text) {
    Answered(text, "No");
    return false;
}

bool ConsoleActionUi::AskAssociateFileType(const std::string& text) {
    Answered(text, "No");
    return false;
}

// The lines are joined by line feeds, with none before the first. The whole summary then goes out
// in one locked Write and cannot be split by other output.
void ConsoleActionUi::ShowSummary(const CActionSummary& summary) {
    std::string text;
    for (const std::string& line : SummaryLines(summary))
        text += (text.empty() ? "" : "\n") + line;
    Write(text);
}

} // namespace corvane
