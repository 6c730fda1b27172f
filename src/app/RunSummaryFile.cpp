// The JSON summary of a command-line run.
#include "app/RunSummaryFile.h"

#include "app/JsonText.h"
#include "platform/CalendarTime.h"
#include "platform/FileContent.h"

namespace corvane {
namespace {

// "2024-05-01T09:30:00Z"; empty for a run that never started.
std::string UtcText(std::int64_t time) {
    // A zero time stands for a run that never started; a time the calendar conversion rejects also
    // gives an empty string, not an error.
    if (time == 0)
        return {};
    const std::optional<std::tm> fields = UtcFields(time);
    return fields ? FormatFields(*fields, "%Y-%m-%dT%H:%M:%SZ") : std::string();
}

void Tally(CJsonWriter& json, const char* name, const CRunTally& tally) {
    json.Key(name);
    json.BeginObject();
    json.Key("count");
    json.Number(static_cast<std::int64_t>(tally.Count));
    json.Key("bytes");
    json.Number(static_cast<std::int64_t>(tally.Bytes));
    json.EndObject();
}

void Member(CJsonWriter& json, const char* name, const std::string& text) {
    json.Key(name);
    json.String(text);
}

// The keys what, reason and path always appear, even when empty, while target, systemText and code
// appear only when set (a non-empty text or a non-zero code).
void Error(CJsonWriter& json, const CRunError& error) {
    json.BeginObject();
    Member(json, "what", error.What);
    Member(json, "reason", error.Reason);
    Member(json, "path", error.Path);
    if (!error.OtherPath.empty())
        Member(json, "target", error.OtherPath);
    if (!error.SystemText.empty())
        Member(json, "systemText", error.SystemText);
    if (error.Code != 0) {
        json.Key("code");
        json.Number(error.Code);
    }
    json.EndObject();
}

} // namespace

std::string RunSummaryJson(const CRunReport& report, const CRunSummaryFacts& facts) {
    CJsonWriter json;
    json.BeginObject();
    Member(json, "sessionFile", facts.SessionFile);
    Member(json, "set", report.SetName);
    // Only Restore is named as such; every other action is written as "Backup".
    Member(json, "action", report.Action == ActionKind::Restore ? "Restore" : "Backup");
    Member(json, "outcome", OutcomeWords(report.Outcome));
    json.Key("exitStatus");
    json.Number(facts.ExitStatus);
    Member(json, "start", UtcText(report.StartTime));
    Member(json, "end", UtcText(report.EndTime));
    json.Key("elapsedSeconds");
    // The elapsed time counts only for a started run whose end is not before its start: a start of
    // 1000 and an end of 1090 give 90, while a start of 0 gives 0 whatever the end.
    json.Number(report.StartTime != 0 && report.EndTime >= report.StartTime
                    ? report.EndTime - report.StartTime
                    : 0);
    // The "failure" key is left out when there is no failure text.
    if (!report.Failure.empty())
        Member(json, "failure", report.Failure);
    json.Key("counts");
    json.BeginObject();
    Tally(json, "filesAdded", report.FilesAdded);
    Tally(json, "foldersAdded", report.FoldersAdded);
    Tally(json, "filesModified", report.FilesModified);
    Tally(json, "filesDeleted", report.FilesDeleted);
    Tally(json, "foldersDeleted", report.FoldersDeleted);
    Tally(json, "filesProcessed", report.FilesProcessed);
    Tally(json, "foldersProcessed", report.FoldersProcessed);
    Tally(json, "filesNotCopied", report.FilesNotCopied);
    json.EndObject();
    json.Key("errors");
    json.BeginArray();
    for (const CRunError& error : report.Errors)
        Error(json, error);
    json.EndArray();
    json.EndObject();
    return json.Text();
}

// Each step returns its error at once, so Commit, the rename over `path` that the header
// describes, is reached only after opening and writing both succeeded.
std::error_code WriteRunSummary(const std::string& path, const std::string& json) {
    CReplacingFile file;
    if (auto error = file.Open(path))
        return error;
    if (auto error = file.Write(json))
        return error;
    return file.Commit();
}

} // namespace corvane
