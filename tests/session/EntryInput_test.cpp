// The rules of a folder entry as typed: folder texts, conflicts, masks, and a source folder
// name that another entry of the set already has.
#include "session/EntryInput.h"

#include "session/Set.h"

#include <gtest/gtest.h>

namespace corvane {
namespace {

// Folder texts lose trailing slashes, but the root keeps its one slash ("//" becomes "/"), and an
// empty text stays empty.
TEST(EntryInputTest, FolderTextsAndConflicts) {
    EXPECT_EQ(NormaliseFolderText("/home/ann/"), "/home/ann");
    EXPECT_EQ(NormaliseFolderText("//"), "/");
    EXPECT_EQ(NormaliseFolderText(""), "");
    struct Case {
        const char *source, *backup;
        bool recursive, conflict;
    };
    // These cases show when the two folders conflict. A backup folder inside a recursive source
    // conflicts, and the same folder conflicts even without recursion. "/database" is not inside
    // "/data", so paths are compared by component rather than by text prefix. A source inside its
    // backup folder never conflicts.
    const Case cases[] = {
        {"/data", "/data/backup", true, true}, {"/data", "/data/backup", false, false},
        {"/data", "/data", false, true},       {"/data", "/database", true, false},
        {"/", "/mnt/backup", true, true},      {"/", "/mnt/backup", false, false},
        {"/data/sub", "/data", true, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FoldersConflict(c.source, c.backup, c.recursive), c.conflict)
            << c.source << " " << c.backup << " " << c.recursive;
    // Mask pieces are split at ';', trimmed, dropped when empty and joined with "; ". A ':'
    // anywhere makes the mask text invalid.
    EXPECT_EQ(NormaliseMaskText("*.tmp;*.bak ;"), "*.tmp; *.bak");
    EXPECT_EQ(NormaliseMaskText(" ; ;"), "");
    EXPECT_EQ(NormaliseMaskText("a:b"), std::nullopt);
}

TEST(EntryInputTest, FolderAndMaskProblemsInTheOrderTheyAreChecked) {
    CSet set;
    CBackup existing;
    // Only the last component "Documents" matters: "/srv/Documents" clashes with it even under
    // another parent.
    existing.SourceFolder = "/home/ann/Documents";
    set.AddBackup(existing);
    struct Case {
        const char* Name;
        CEntryInput Input;
        bool Editing;
        EntryInputProblem Folders;
    };
    const Case cases[] = {
        {"fine", {"/srv/data", "/mnt/backup", "", "", "", true}, false, EntryInputProblem::None},
        {"same name as another entry",
         {"/srv/Documents", "/mnt/backup", "", "", "", true},
         false,
         EntryInputProblem::AlreadyAdded},
        {"same name while editing it",
         {"/srv/Documents", "/mnt/backup", "", "", "", true},
         true,
         EntryInputProblem::None},
        {"relative source",
         {"data", "/mnt/backup", "", "", "", true},
         false,
         EntryInputProblem::NeedFullPath},
        {"backup inside the source",
         {"/srv/data", "/srv/data/bak", "", "", "", true},
         false,
         EntryInputProblem::Conflict},
    };
    for (const Case& c : cases) {
        std::string name;
        EXPECT_EQ(CheckEntryFolders(c.Input, set, c.Editing, name), c.Folders) << c.Name;
        // The clashing folder name is written to `name` only when the problem is AlreadyAdded.
        if (c.Folders == EntryInputProblem::AlreadyAdded) {
            EXPECT_EQ(name, "Documents");
        }
    }

    // The fields are source, backup, include files, exclude files, exclude folders and recursive.
    // An empty include mask becomes "*.*".
    CEntryInput masks{"/srv/data", "/mnt/backup", "", " *.tmp ;*~", "cache;", true};
    EXPECT_EQ(TidyEntryMasks(masks), EntryInputProblem::None);
    EXPECT_EQ(masks.IncludeFiles, "*.*");
    EXPECT_EQ(masks.ExcludeFiles, "*.tmp; *~");
    EXPECT_EQ(masks.ExcludeFolders, "cache");
    // Three masks are bad here. Clearing the folder mask changes the answer, which shows the
    // exclude-folders mask is reported before the include mask.
    CEntryInput bad{"/srv/data", "/mnt/backup", "a|b", "x:y", "c/d", true};
    EXPECT_EQ(TidyEntryMasks(bad), EntryInputProblem::BadExcludeFolders);
    bad.ExcludeFolders = "";
    EXPECT_EQ(TidyEntryMasks(bad), EntryInputProblem::BadIncludeFiles);
}

} // namespace
} // namespace corvane
