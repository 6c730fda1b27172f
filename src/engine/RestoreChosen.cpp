// Restoring chosen backup items: folders walked without following links, files copied through
// the atomic copy, the newer-file question asked once per file or once for all.
#include "engine/RestoreChosen.h"

#include "engine/CompareFiles.h"
#include "engine/PassSteps.h"
#include "engine/PlainReasons.h"
#include "engine/Versions.h"
#include "log/LogFile.h"
#include "platform/ChosenFolders.h"
#include "platform/FileSystem.h"
#include "platform/Security.h"
#include "session/ActionKind.h"
#include "session/Backup.h"
#include "session/Set.h"
#include "settings/Settings.h"

#include <algorithm>
#include <optional>

namespace corvane {
namespace {

// Drops every trailing '/' but keeps a lone "/": "a//" becomes "a" and "/" stays "/", so later
// joins with "/" + name give no doubled slash.
std::string WithoutTrailingSlashes(std::string folder) {
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    return folder;
}

// "a/./b", "../x", "/abs" or "" would leave the backup folder or name it twice.
bool IsPlainRelative(const std::string& path) {
    if (path.empty() || path.front() == '/')
        return false;
    std::size_t start = 0;
    // Splits at each '/'. Because the loop also runs when start equals the size, a trailing slash
    // yields one last empty part and fails: "a/" checks "a", then "" and returns false, while
    // "a/b" checks "a" and "b", and start becomes 4, past the size.
    while (start <= path.size()) {
        const std::size_t slash = std::min(path.find('/', start), path.size());
        const std::string part = path.substr(start, slash - start);
        if (part.empty() || part == "." || part == "..")
            return false;
        start = slash + 1;
    }
    return true;
}

// Chosen items sorted, without those inside another chosen folder (restored with it anyway).
std::vector<std::string> Outermost(std::vector<std::string> items) {
    for (std::string& item : items)
        item = WithoutTrailingSlashes(item);
    // Sorting puts a folder before everything below it ("a" before "a/b"), so each item only needs
    // checking against the items already kept; unique then drops repeated items.
    std::sort(items.begin(), items.end());
    items.erase(std::unique(items.begin(), items.end()), items.end());
    std::vector<std::string> kept;
    for (const std::string& item : items) {
        // The '/' test stops "ab" counting as inside "a": from {"a/", "a/b", "ab"} the kept items
        // are "a" and "ab".
        const bool inside = std::any_of(kept.begin(), kept.end(), [&item](const std::string& k) {
            return item.size() > k.size() && item.compare(0, k.size(), k) == 0 &&
                   item[k.size()] == '/';
        });
        if (!inside)
            kept.push_back(item);
    }
    return kept;
}

class CChosenRestorer {
  public:
    CChosenRestorer(FileSystem& files, const CChosenRestore& request, const OverwriteQuestion& ask)
        : Files(files), Request(request), Ask(ask),
          Root(WithoutTrailingSlashes(request.BackupRoot)),
          Target(WithoutTrailingSlashes(request.TargetFolder)), Flags{false, request.KeepOwner} {}

    // Runs the whole request once and returns every count and failure in Result; a missing target
    // folder ends it with one failure and nothing restored.
    CRestoreResult Run() {
        // Other users may write below both folders: no link there is ever followed.
        const CChosenFolder chosenRoot(Root);
        const CChosenFolder chosenTarget(Target);
        if (!Files.IsFolder(Target)) {
            Fail(Target, std::make_error_code(std::errc::no_such_file_or_directory),
                 TargetKind::Folder);
            return Result;
        }
        // Nested chosen items were merged away by Outermost, so no file is restored twice.
        for (const std::string& item : Outermost(Request.Items)) {
            if (Stopped())
                break;
            // A bad item is recorded as failed and the rest still run.
            if (!IsPlainRelative(item)) {
                Fail(item, std::make_error_code(std::errc::invalid_argument), TargetKind::Other);
                continue;
            }
            RestoreItem(item);
        }
        // Runs after a cancel too, so folders made so far still get their final modes and times.
        FinishFolders();
        return Result;
    }

  private:
    // The cancel flag may be absent. Once Cancelled is set, whether here or by a Cancel answer in
    // MayReplace, every later check stops.
    bool Stopped() {
        if (Request.Cancel && Request.Cancel->load())
            Result.Cancelled = true;
        return Result.Cancelled;
    }

    void Fail(const std::string& path, std::error_code error, TargetKind kind) {
        Result.Failed.push_back({path, PlainReason(error, kind)});
    }

    std::string FromOf(const std::string& relative) const { return Root + "/" + relative; }
    // A target of "/" gives "/a" instead of "//a".
    std::string ToOf(const std::string& relative) const {
        return (Target == "/" ? std::string() : Target) + "/" + relative;
    }

    // The backup item is read first; a nested item like "a/b/c.txt" then gets its missing levels
    // "a" and "a/b" before the copy, and a failure there is reported against the target path.
    void RestoreItem(const std::string& relative) {
        CDirEntry entry;
        if (auto error = Files.StatEntry(FromOf(relative), entry)) {
            Fail(FromOf(relative), error, TargetKind::Other);
            return;
        }
        const std::size_t slash = relative.rfind('/');
        if (slash != std::string::npos) {
            if (auto error = EnsureLevels(relative.substr(0, slash))) {
                Fail(ToOf(relative), error, TargetKind::Folder);
                return;
            }
        }
        if (entry.IsFolder())
            RestoreFolder(relative);
        else
            RestoreFile(relative, entry);
    }

    // Makes the missing folders of `relative` below the target, each with the mode and owner of
    // its backup counterpart. An existing level must be a real folder, not a link to one.
    std::error_code EnsureLevels(const std::string& relative) {
        // For "a/b": find from 1 gives 1, so level "a"; find from 2 gives npos, so level "a/b" and
        // the loop ends. The first search starts past index 0, which a plain relative path never
        // needs.
        for (std::size_t slash = 0; slash != std::string::npos;) {
            slash = relative.find('/', slash + 1);
            const std::string level = relative.substr(0, slash);
            if (auto error = EnsureFolder(level))
                return error;
        }
        return {};
    }

    // An existing level is accepted only as a real folder: a link reports too many link levels and
    // a file reports that it exists. A stat error other than not-found is returned unchanged.
    std::error_code EnsureFolder(const std::string& relative) {
        const std::string to = ToOf(relative);
        CDirEntry existing;
        const std::error_code missing = Files.StatEntry(to, existing);
        if (!missing) {
            if (existing.IsLink())
                return std::make_error_code(std::errc::too_many_symbolic_link_levels);
            if (!existing.IsFolder())
                return std::make_error_code(std::errc::file_exists);
            return {};
        }
        if (missing != std::errc::no_such_file_or_directory)
            return missing;
        if (auto error = Files.CreateFolder(to))
            return error;
        // Only folders made here are listed, so FinishFolders never changes folders that were
        // already there.
        Made.push_back(relative);
        // The owner keeps full access until the content is in; times and final mode come last.
        Files.CopyFolderMetadata(FromOf(relative), to, Flags, false, true);
        return {};
    }

    // The target folder is made or checked before its contents are read. Entries go in name order,
    // recursing into folders, and a cancel stops at the next entry.
    void RestoreFolder(const std::string& relative) {
        if (auto error = EnsureFolder(relative)) {
            Fail(ToOf(relative), error, TargetKind::Folder);
            return;
        }
        std::vector<CDirEntry> entries;
        if (auto error = Files.ReadFolder(FromOf(relative), entries)) {
            Fail(FromOf(relative), error, TargetKind::Other);
            return;
        }
        std::sort(entries.begin(), entries.end(),
                  [](const CDirEntry& a, const CDirEntry& b) { return a.Name < b.Name; });
        for (const CDirEntry& entry : entries) {
            if (Stopped())
                return;
            const std::string child = relative + "/" + entry.Name;
            if (entry.IsFolder())
                RestoreFolder(child);
            else
                RestoreFile(child, entry);
        }
    }

    // The folders this restore made get their backup counterparts' modes and times once
    // complete, deepest first: adding to a folder changes its times.
    void FinishFolders() {
        // Sorted, a parent comes before its children, so the reverse walk finishes "a/b" before
        // "a" and changing the child no longer alters the parent's times.
        std::sort(Made.begin(), Made.end());
        for (auto folder = Made.rbegin(); folder != Made.rend(); ++folder)
            Files.CopyFolderMetadata(FromOf(*folder), ToOf(*folder), Flags, true, false);
    }

    void RestoreFile(const std::string& relative, const CDirEntry& backup) {
        const std::string from = FromOf(relative);
        const std::string to = ToOf(relative);
        CDirEntry current;
        // Only an existing target that is not a link is examined. A missing target or a link goes
        // straight to the copy, and a folder in the way fails the file.
        if (!Files.StatEntry(to, current) && !current.IsLink()) {
            if (current.IsFolder()) {
                Fail(to, std::make_error_code(std::errc::file_exists), TargetKind::File);
                return;
            }
            // The question is asked only when the target counts as newer; otherwise the file is
            // replaced.
            if (IsNewer(backup, current) && !MayReplace(from, to))
                return;
        }
        if (auto error = Files.CopyFile(from, to, Flags)) {
            Fail(to, error, TargetKind::File);
            return;
        }
        // Counted only when the copy succeeded; skipped and failed files are counted elsewhere.
        ++Result.Restored;
    }

    static bool IsNewer(const CDirEntry& backup, const CDirEntry& current) {
        // The decision belongs to CountsAsNewer, given both written times in seconds and whether
        // the sizes match.
        return CountsAsNewer(FileTimeToSeconds(backup.Written), FileTimeToSeconds(current.Written),
                             backup.Size == current.Size, {});
    }

    // Asks about a newer file; false when it stays (counted as skipped or as the cancel).
    bool MayReplace(const std::string& from, const std::string& to) {
        // A stored "all" answer wins. Without one and without a question to ask, the file is
        // replaced.
        OverwriteAnswer answer = Always ? *Always : OverwriteAnswer::Overwrite;
        if (!Always && Ask)
            answer = Ask(from, to);
        switch (answer) {
        case OverwriteAnswer::OverwriteAll:
            // Later calls see the stored Overwrite and ask nothing more; SkipAll works the same
            // way with Skip.
            Always = OverwriteAnswer::Overwrite;
            [[fallthrough]];
        case OverwriteAnswer::Overwrite:
            return true;
        case OverwriteAnswer::SkipAll:
            Always = OverwriteAnswer::Skip;
            [[fallthrough]];
        case OverwriteAnswer::Skip:
            ++Result.Skipped;
            return false;
        // A cancel is not counted as a skip. Stopped ends the walk at its next check.
        case OverwriteAnswer::Cancel:
            Result.Cancelled = true;
            return false;
        }
        // Reached only for a value outside the listed answers, which then keeps the file.
        return false;
    }

    FileSystem& Files;
    const CChosenRestore& Request;
    const OverwriteQuestion& Ask;
    const std::string Root;
    const std::string Target;
    const CCopyFlags Flags;
    // Empty until an OverwriteAll or SkipAll answer; from then on it answers for every later file.
    std::optional<OverwriteAnswer> Always;
    std::vector<std::string> Made; // folders this restore created, by path below the target
    CRestoreResult Result;
};

} // namespace

CRestoreResult RestoreChosen(FileSystem& files, const CChosenRestore& request,
                             const OverwriteQuestion& ask) {
    // A new restorer per call, so stored answers and made folders never carry over between
    // requests.
    return CChosenRestorer(files, request, ask).Run();
}

CChosenRestore RestoreToSource(const CSettings& settings, const CBackup& entry,
                               std::vector<std::string> items) {
    CChosenRestore request;
    // Owners are kept only when the setting is on and the process may change ownership.
    request.KeepOwner = settings.KeepOwnership.Get() && CanChangeOwnership();
    request.BackupRoot = WithoutTrailingSlashes(BackupRoot(entry));
    request.TargetFolder = WithoutTrailingSlashes(entry.SourceFolder);
    request.Items = std::move(items);
    return request;
}

std::vector<CChosenRestore> RestoresOfPaths(const CSettings& settings, const CSet& set,
                                            const std::vector<std::string>& paths) {
    // requests and roots are filled in the set's order, so a root's index is also its request's
    // index.
    std::vector<CChosenRestore> requests;
    std::vector<std::string> roots;
    for (const CBackup& entry : set.Backups) {
        requests.push_back(RestoreToSource(settings, entry, {}));
        roots.push_back(BackupRoot(entry));
    }
    for (const std::string& path : paths) {
        const std::optional<CVersionPlace> place =
            VersionPlaceOf(set, WithoutTrailingSlashes(path));
        // A path that VersionPlaceOf cannot place is dropped, as is one whose backup folder
        // matches no entry's root.
        if (!place)
            continue;
        const auto root = std::find(roots.begin(), roots.end(), place->BackupFolder);
        if (root != roots.end())
            requests[static_cast<std::size_t>(root - roots.begin())].Items.push_back(
                place->RelativePath);
    }
    // Entries that received no paths get no request.
    std::erase_if(requests, [](const CChosenRestore& request) { return request.Items.empty(); });
    return requests;
}

void LogRestoreChosen(const CSettings& settings, const CChosenRestore& request,
                      const CRestoreResult& result) {
    const int action = ActionNumber(ActionKind::Restore);
    // One error line per failure, then one summary line. For example, 3 files restored with 1
    // skipped and a cancel ends in "(1 skipped, 0 failed, cancelled)".
    for (const CRestoreFailure& failure : result.Failed)
        LogEvent(settings, LogErrorEvent, action, "Failed to restore %s: %s", failure.Path.c_str(),
                 failure.Reason.c_str());
    LogEvent(settings, LogUserEvent, action,
             "Restored %zu files of '%s' to '%s' (%zu skipped, %zu failed%s)", result.Restored,
             request.BackupRoot.c_str(), request.TargetFolder.c_str(), result.Skipped,
             result.Failed.size(), result.Cancelled ? ", cancelled" : "");
}

} // namespace corvane
