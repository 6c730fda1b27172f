// A session: the ordered backup sets of one session file, with its load, save and reset.
#pragma once

#include "session/EntryId.h"
#include "session/Set.h"

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace corvane {

class SessionUi;

// Results of Reset, Load, Save and SaveAs: 0 success, -1 cancelled or already explained,
// below -1 a file error (the caller shows "Failed to open session '%s'." with FileName or
// "Failed to save session '%s'." with SavePath()).
inline constexpr int SessionOk = 0;
inline constexpr int SessionCancelled = -1;

// What the entry editor stores into a folder entry: the five texts, unexpanded, and the
// recursive flag.
struct CEntryValues {
    std::string SourceFolder;
    std::string DestinationFolder;
    std::string ExcludeFolders;
    std::string IncludeFiles;
    std::string ExcludeFiles;
    bool Recursive = true;
};

// Lock covers every change: the session's own operations take it, and code that changes a
// set or entry through SetAt or Sets holds it around the change. A thread other than the one
// that edits the session holds it while it reads.
class CSession {
  public:
    CSession() = default;
    CSession(const CSession&) = delete;
    CSession& operator=(const CSession&) = delete;

    // Under this session's Lock, copies FileName, ActiveSet and all sets; SavedState stays.
    void AssignFrom(const CSession& other);
    // Same number of sets and each equal to the one at the same index; FileName and
    // ActiveSet take no part.
    bool Equals(const CSession& other) const;
    // True when SavedState is set and this session differs from it.
    bool IsModified() const;

    void AddSet(const CSet& set);
    // std::invalid_argument outside 0..SetCount()-1.
    CSet& SetAt(std::ptrdiff_t index);
    const CSet& SetAt(std::ptrdiff_t index) const;
    void RemoveSet(std::ptrdiff_t index);
    std::ptrdiff_t SetCount() const;

    // Stores an edited entry: `values` into entry `entryIndex` of set `setIndex`, or into a
    // new entry at the set's end for kNewEntry; the set's LastDestinationFolder becomes the
    // backup folder, and with `backupForAll` every entry of the set gets it. The entry's
    // summary scan is stopped and waited for first: it would otherwise go on listing the old
    // folder with the old masks and hand those numbers to the changed entry. Returns the
    // entry's index; std::invalid_argument for indexes outside the session.
    static constexpr std::ptrdiff_t kNewEntry = -1;
    std::ptrdiff_t StoreEntry(std::ptrdiff_t setIndex, std::ptrdiff_t entryIndex,
                              const CEntryValues& values, bool backupForAll = false);

    // The new-session operation: may ask whether to save the current session (a failed or
    // cancelled save is returned and nothing changes), then one empty set "Default Set".
    int Reset(SessionUi& ui);
    // Resets, then reads the file at `path` (or a path chosen in the open dialog when none is
    // given): XML or the legacy text versions 1 and 2. A file that is not a regular one, is
    // larger than a session file can be, or holds damaged XML is explained to the user and
    // gives -1 with no sets loaded.
    int Load(SessionUi& ui, std::optional<std::string> path = std::nullopt);
    // Writes FileName (asking for one when empty). The file is written under a temporary name
    // and renamed; the session counts as saved and "LastSession" is written only after that.
    int Save(SessionUi& ui);
    // Asks for a file name and writes the session there as Save does. FileName becomes the
    // new name only once the file is written; a failed write keeps the old one.
    int SaveAs(SessionUi& ui);
    // The path the last Save or SaveAs wrote or tried to write, for the failure message.
    std::string SavePath() const;
    // Loads the file named by the registry value "LastSession", if any; the result is ignored.
    void OpenLastSession(SessionUi& ui);

    // Held while the session is changed (see above), reset, loaded, saved or assigned into.
    mutable std::recursive_mutex Lock;
    std::string FileName; // full path of the session file; empty when never saved or loaded
    std::int32_t ActiveSet = 0;
    std::vector<CSet> Sets;
    // The saved-state session, set once on the live session; not owned.
    CSession* SavedState = nullptr;
    // The background work on entries (summary scans) that StoreEntry stops first; not owned,
    // may be null.
    EntryWork* Scans = nullptr;

    // FileName, read under Lock.
    std::string CurrentFileName() const;

  private:
    // The chosen path goes to `path`; FileName is not changed.
    int AskSaveFileName(SessionUi& ui, std::string& path);
    int SaveTo(const std::string& path);
    int AskOpenFileName(SessionUi& ui);
    int ReadFile(SessionUi& ui);
    void MarkSaved();

    std::string SaveTarget;
};

// The registry value, under the key "Software\\<maker>\\<product>\\Info", that remembers the
// last session file.
inline constexpr const char* LastSessionValue = "LastSession";
// Reads and writes that value; reading an absent value gives an empty text, writing returns
// the registry status.
std::string ReadLastSession();
long WriteLastSession(const std::string& fileName);

} // namespace corvane
