/*
 * Checks and tidies what is typed or dropped for a folder entry. Folder texts lose trailing
 * slashes and must expand to a path starting with '/', and mask lists are split at ';', trimmed
 * and rejoined with "; ". CheckEntryFolders tests the folders, TidyEntryMasks rewrites the three
 * mask fields in place, and ExamineDroppedPaths turns dropped paths into a source folder and
 * include masks.
 */
#include "session/EntryInput.h"

#include "paths/Format.h"
#include "paths/PathTags.h"
#include "platform/FileSystem.h"
#include "session/Set.h"

#include <utility>

namespace corvane {

namespace {

constexpr std::string_view kWhiteSpace = " \t\r\n\v\f";
constexpr std::string_view kMaskForbidden = "\"/:<>\\|";

} // namespace

// "  a b\n" gives "a b", and an all-blank text gives "".
std::string TrimText(std::string_view text) {
    const auto first = text.find_first_not_of(kWhiteSpace);
    if (first == std::string_view::npos)
        return {};
    const auto last = text.find_last_not_of(kWhiteSpace);
    return std::string(text.substr(first, last - first + 1));
}

// "/a/b//" gives "/a/b", while slashes alone ("///") give "/", so the root survives.
std::string NormaliseFolderText(std::string_view text) {
    const bool hadSlash = !text.empty() && text.back() == '/';
    while (!text.empty() && text.back() == '/')
        text.remove_suffix(1);
    if (text.empty() && hadSlash)
        return "/";
    return std::string(text);
}

bool IsFullPath(std::string_view expanded) {
    return !expanded.empty() && expanded.front() == '/';
}

// A forbidden character anywhere gives nullopt. Otherwise " *.txt ;; a* " gives "*.txt; a*", and
// an all-blank text gives "" rather than nullopt.
std::optional<std::string> NormaliseMaskText(std::string_view text) {
    if (text.find_first_of(kMaskForbidden) != std::string_view::npos)
        return std::nullopt;
    std::string joined;
    while (true) {
        const auto end = text.find(';');
        const std::string part = TrimText(text.substr(0, end));
        if (!part.empty()) {
            if (!joined.empty())
                joined += "; ";
            joined += part;
        }
        if (end == std::string_view::npos)
            break;
        text.remove_prefix(end + 1);
    }
    return joined;
}

CDropResult ExamineDroppedPaths(FileSystem& files, const std::vector<std::string>& paths,
                                std::string source, std::string includeFiles, bool recursive) {
    CDropResult result{false, std::move(source), std::move(includeFiles), recursive};
    for (const std::string& path : paths) {
        const std::string item = NormaliseFolderText(path);
        CDirEntry entry;
        // A path that is empty after normalising, or for which StatEntry returns true, becomes the
        // source as dropped, and the loop ends.
        if (item.empty() || files.StatEntry(item, entry)) {
            result.Source = path;
            break;
        }
        if (files.IsFolder(item)) {
            // A folder is taken only when it is the sole path; among several paths the result is
            // marked true with empty texts.
            if (paths.size() > 1)
                return CDropResult{true, {}, {}, recursive};
            result.Source = item;
            result.Recursive = true;
            break;
        }
        // For a file, its folder replaces the source and its name joins the masks: "/d/a.txt" then
        // "/d/b.txt" give "/d" and "a.txt; b.txt".
        const auto slash = item.rfind('/');
        result.Source =
            slash == std::string::npos ? item : NormaliseFolderText(item.substr(0, slash + 1));
        result.Recursive = false;
        if (!result.IncludeFiles.empty())
            result.IncludeFiles += "; ";
        result.IncludeFiles += slash == std::string::npos ? item : item.substr(slash + 1);
    }
    return result;
}

EntryInputProblem CheckEntryFolders(const CEntryInput& input, const CSet& set, bool editing,
                                    std::string& name) {
    // When adding, a source whose display name matches an existing entry's gives AlreadyAdded,
    // with `name` set to that display name minus a leading slash.
    if (!editing && !input.Source.empty()) {
        const std::string own = FolderDisplayName(input.Source);
        for (const CBackup& entry : set.Backups)
            if (!entry.SourceFolder.empty() && FolderDisplayName(entry.SourceFolder) == own) {
                name = own.front() == '/' ? own.substr(1) : own;
                return EntryInputProblem::AlreadyAdded;
            }
    }
    const std::string source = NormaliseFolderText(ExpandPathTags(input.Source));
    const std::string backup = NormaliseFolderText(ExpandPathTags(input.Backup));
    if (!IsFullPath(source) || !IsFullPath(backup))
        return EntryInputProblem::NeedFullPath;
    if (FoldersConflict(source, backup, input.Recursive))
        return EntryInputProblem::Conflict;
    return EntryInputProblem::None;
}

EntryInputProblem TidyEntryMasks(CEntryInput& input) {
    // The masks are tidied in order and the first bad one returns, leaving earlier fields already
    // rewritten.
    if (input.IncludeFiles.empty())
        input.IncludeFiles = "*.*";
    const std::pair<std::string*, EntryInputProblem> masks[] = {
        {&input.ExcludeFolders, EntryInputProblem::BadExcludeFolders},
        {&input.IncludeFiles, EntryInputProblem::BadIncludeFiles},
        {&input.ExcludeFiles, EntryInputProblem::BadExcludeFiles},
    };
    for (const auto& [text, problem] : masks) {
        std::optional<std::string> tidy = NormaliseMaskText(*text);
        if (!tidy)
            return problem;
        *text = std::move(*tidy);
    }
    return EntryInputProblem::None;
}

} // namespace corvane
