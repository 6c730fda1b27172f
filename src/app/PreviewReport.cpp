// A preview for the terminal and for scripts.
#include "app/PreviewReport.h"

#include "app/JsonText.h"
#include "paths/Format.h"

namespace corvane {
namespace {

// Each change maps to the sign PreviewLines puts before a path; any value that is neither Add nor
// Update falls through to '-', so it reads as a removal.
char SignOf(PreviewChange change) {
    return change == PreviewChange::Add ? '+' : change == PreviewChange::Update ? '~' : '-';
}

// This is the word the JSON form uses for a change, with the same fall-through as SignOf: anything
// not Add or Update is written as "delete".
const char* NameOf(PreviewChange change) {
    return change == PreviewChange::Add      ? "add"
           : change == PreviewChange::Update ? "update"
                                             : "delete";
}

// Writes `name` as a key whose value is an object holding the tally's count and bytes, both
// written as signed 64-bit numbers.
void Tally(CJsonWriter& json, std::string_view name, const CPreviewTally& tally) {
    json.Key(name);
    json.BeginObject();
    json.Key("count");
    json.Number(static_cast<std::int64_t>(tally.Count));
    json.Key("bytes");
    json.Number(static_cast<std::int64_t>(tally.Bytes));
    json.EndObject();
}

// The refusal is written even when it is empty, as "", so a script tells a runnable entry by an
// empty string, not by a missing key.
void Entry(CJsonWriter& json, const CPreviewEntry& entry) {
    json.BeginObject();
    json.Key("source_folder");
    json.String(entry.SourceFolder);
    json.Key("backup_folder");
    json.String(entry.BackupFolder);
    json.Key("refused");
    json.String(entry.Refusal);
    json.Key("would_ask_before_removing");
    json.Boolean(entry.WouldAsk);
    json.Key("removals");
    json.Number(static_cast<std::int64_t>(entry.DeleteItems));
    json.Key("backup_items");
    json.Number(static_cast<std::int64_t>(entry.Held));
    json.Key("items");
    json.BeginArray();
    for (const CPreviewItem& item : entry.Items) {
        json.BeginObject();
        json.Key("change");
        json.String(NameOf(item.Change));
        json.Key("folder");
        json.Boolean(item.Folder);
        json.Key("path");
        json.String(item.Path);
        // The "source" key appears only for items that carry a source path, so a reader of the
        // JSON must treat it as optional.
        if (!item.SourcePath.empty()) {
            json.Key("source");
            json.String(item.SourcePath);
        }
        json.Key("size");
        json.Number(static_cast<std::int64_t>(item.Size));
        json.EndObject();
    }
    json.EndArray();
    json.EndObject();
}

} // namespace

std::string PreviewTotalsLine(const CPreview& preview) {
    // Each part reads "count (size)"; for example, a tally of 0 items and 0 bytes gives "0 (0
    // bytes)" instead of the "-" that FormatSize would give.
    auto part = [](std::size_t count, std::uint64_t bytes) {
        // FormatSize shows nothing as "-", which reads badly in a sentence.
        return FormatText("%zu (%s)", count, bytes == 0 ? "0 bytes" : FormatSize(bytes).c_str());
    };
    return "Would add " + part(preview.Added.Count, preview.Added.Bytes) + ", update " +
           part(preview.Updated.Count, preview.Updated.Bytes) + ", delete " +
           part(preview.Deleted.Count, preview.Deleted.Bytes) +
           (preview.Cancelled ? " (cancelled before the end)" : "");
}

// All items of all entries come out in entry order with no header per entry, so items of different
// entries simply follow one another before the totals line.
std::string PreviewLines(const CPreview& preview) {
    std::string text;
    for (const CPreviewEntry& entry : preview.Entries)
        for (const CPreviewItem& item : entry.Items) {
            text += SignOf(item.Change);
            text += ' ';
            text += item.Path;
            // The slash marks a folder: an added folder "docs/old" prints as "+ docs/old/".
            if (item.Folder)
                text += '/';
            text += '\n';
        }
    return text + PreviewTotalsLine(preview) + '\n';
}

// Only entries with something to report add text, and one entry can add two lines: one for its
// refusal and one for the removal question.
std::string PreviewChecks(const CPreview& preview) {
    std::string text;
    for (const CPreviewEntry& entry : preview.Entries) {
        if (!entry.Refusal.empty())
            text += "Entry " + entry.SourceFolder + " would not run: " + entry.Refusal + "\n";
        if (entry.WouldAsk)
            text += FormatText("The run would ask before removing %zu of the %zu items in %s\n",
                               entry.DeleteItems, entry.Held, entry.BackupFolder.c_str());
    }
    return text;
}

std::string PreviewJson(const CPreview& preview, const std::string& sessionFile) {
    CJsonWriter json;
    json.BeginObject();
    json.Key("session_file");
    json.String(sessionFile);
    json.Key("set");
    json.String(preview.SetName);
    json.Key("action");
    // Any action other than Restore is written as "backup".
    json.String(preview.Action == ActionKind::Restore ? "restore" : "backup");
    json.Key("cancelled");
    json.Boolean(preview.Cancelled);
    Tally(json, "add", preview.Added);
    Tally(json, "update", preview.Updated);
    Tally(json, "delete", preview.Deleted);
    json.Key("entries");
    json.BeginArray();
    for (const CPreviewEntry& entry : preview.Entries)
        Entry(json, entry);
    json.EndArray();
    json.EndObject();
    return json.Text();
}

} // namespace corvane
