// A session: the ordered backup sets of one session file.
#include "session/Session.h"

#include "platform/BoundedRead.h"
#include "platform/FileContent.h"
#include "platform/FileSystem.h"

#include "session/SessionFile.h"
#include "session/SessionUi.h"
#include "settings/RegistryKey.h"

#include <sstream>
#include <stdexcept>

namespace corvane {
namespace {

void CheckIndex(std::ptrdiff_t index, std::size_t size) {
    if (index < 0 || static_cast<std::size_t>(index) >= size)
        throw std::invalid_argument("set index out of range");
}

// Writes the declaration line and `document` to `fileName` through a temporary file in the
// same folder that is renamed over it, so a failed save leaves the previous file whole.
int WriteSessionFile(const std::string& fileName, const std::string& document) {
    CReplacingFile file;
    if (file.Open(fileName)) // also a read-only file, which is not replaced
        return -2;
    if (file.Write(SessionDeclarationLine))
        return -3;
    if (file.Write(document))
        return -4;
    if (file.Commit())
        return -5;
    return SessionOk;
}

} // namespace

std::string ReadLastSession() {
    CRegistryKey key;
    if (key.Open(HKey::CurrentUser, "Software\\%s\\%s\\Info", kMakerName, kProductName) !=
        kErrorSuccess)
        return {};
    std::string value;
    key.ReadString(LastSessionValue, value, {});
    return value;
}

long WriteLastSession(const std::string& fileName) {
    CRegistryKey key;
    if (const long status =
            key.Create(HKey::CurrentUser, "Software\\%s\\%s\\Info", kMakerName, kProductName))
        return status;
    // The value is read by later starts in other working folders (the autostart), so a name
    // given relative to this one is stored in full.
    return key.WriteString(LastSessionValue, AbsolutePath(fileName));
}

void CSession::AssignFrom(const CSession& other) {
    if (this == &other)
        return;
    std::scoped_lock lock(Lock, other.Lock);
    FileName = other.FileName;
    ActiveSet = other.ActiveSet;
    // Event times belong to a set's position: positions that exist are assigned into (the set
    // copy keeps their times), new ones start with the defaults. A plain vector assignment
    // would copy-construct every set whenever the array has to grow.
    if (Sets.size() > other.Sets.size())
        Sets.erase(Sets.begin() + static_cast<std::ptrdiff_t>(other.Sets.size()), Sets.end());
    Sets.reserve(other.Sets.size());
    for (std::size_t i = 0; i < other.Sets.size(); ++i) {
        if (i < Sets.size())
            Sets[i] = other.Sets[i];
        else
            Sets.push_back(other.Sets[i]);
    }
}

bool CSession::Equals(const CSession& other) const {
    std::scoped_lock lock(Lock, other.Lock);
    if (Sets.size() != other.Sets.size())
        return false;
    for (std::size_t i = 0; i < Sets.size(); ++i) {
        if (!Sets[i].Equals(other.Sets[i]))
            return false;
    }
    return true;
}

bool CSession::IsModified() const {
    return SavedState && !Equals(*SavedState);
}

void CSession::AddSet(const CSet& set) {
    std::lock_guard lock(Lock);
    Sets.push_back(set);
}

CSet& CSession::SetAt(std::ptrdiff_t index) {
    std::lock_guard lock(Lock);
    CheckIndex(index, Sets.size());
    return Sets[static_cast<std::size_t>(index)];
}

const CSet& CSession::SetAt(std::ptrdiff_t index) const {
    std::lock_guard lock(Lock);
    CheckIndex(index, Sets.size());
    return Sets[static_cast<std::size_t>(index)];
}

void CSession::RemoveSet(std::ptrdiff_t index) {
    std::lock_guard lock(Lock);
    CheckIndex(index, Sets.size());
    Sets.erase(Sets.begin() + index);
}

std::ptrdiff_t CSession::SetCount() const {
    std::lock_guard lock(Lock);
    return static_cast<std::ptrdiff_t>(Sets.size());
}

std::ptrdiff_t CSession::StoreEntry(std::ptrdiff_t setIndex, std::ptrdiff_t entryIndex,
                                    const CEntryValues& values, bool backupForAll) {
    std::lock_guard lock(Lock);
    CSet& set = SetAt(setIndex);
    if (entryIndex == kNewEntry) {
        set.AddBackup(CBackup());
        entryIndex = set.BackupCount() - 1;
    }
    CBackup& entry = set.BackupAt(entryIndex);
    // A scan thread never takes the session's lock, so waiting for it here cannot block.
    if (Scans)
        Scans->StopAndWait(entry.Id);
    entry.SourceFolder = values.SourceFolder;
    entry.DestinationFolder = values.DestinationFolder;
    entry.IncludeFiles = values.IncludeFiles;
    entry.ExcludeFiles = values.ExcludeFiles;
    entry.ExcludeFolders = values.ExcludeFolders;
    entry.Recursive = values.Recursive ? 1 : 0;
    set.LastDestinationFolder = values.DestinationFolder;
    if (backupForAll)
        for (CBackup& other : set.Backups)
            other.DestinationFolder = values.DestinationFolder;
    return entryIndex;
}

std::string CSession::CurrentFileName() const {
    std::lock_guard lock(Lock);
    return FileName;
}

std::string CSession::SavePath() const {
    std::lock_guard lock(Lock);
    return SaveTarget;
}

void CSession::MarkSaved() {
    if (SavedState)
        SavedState->AssignFrom(*this);
}

int CSession::Reset(SessionUi& ui) {
    if (IsModified()) {
        const SessionUi::Answer answer = ui.AskYesNoCancel(SaveChangesQuestion);
        if (answer == SessionUi::Cancel)
            return SessionCancelled;
        if (answer == SessionUi::Yes) {
            if (const int saved = Save(ui))
                return saved;
        }
    }
    std::lock_guard lock(Lock);
    Sets.clear();
    FileName.clear();
    ActiveSet = 0;
    CSet set;
    set.Name = DefaultSetName;
    Sets.push_back(std::move(set));
    MarkSaved();
    return SessionOk;
}

int CSession::AskSaveFileName(SessionUi& ui, std::string& path) {
    const FileDialogRequest request{
        "Save Session", {{"Corvane Files (*.cvn)", "*.cvn"}}, "cvn", false};
    const std::optional<std::string> chosen = ui.AskSaveFileName(request);
    if (!chosen || chosen->empty())
        return SessionCancelled;
    std::error_code error;
    if (OpenInputFile(*chosen, error)) {
        if (IsReadOnlyFile(*chosen)) {
            ui.ShowMessage(ReadOnlyMessage(*chosen));
            return SessionCancelled;
        }
        if (!ui.AskYesNo(ReplaceQuestion(*chosen)))
            return SessionCancelled;
    }
    path = *chosen;
    return SessionOk;
}

int CSession::AskOpenFileName(SessionUi& ui) {
    const FileDialogRequest request{
        "Open Session",
        {{"Corvane Files (*.cvn)", "*.cvn"}, {"All Files (*.*)", "*.*"}},
        "cvn",
        true};
    const std::optional<std::string> chosen = ui.AskOpenFileName(request);
    if (!chosen || chosen->empty())
        return SessionCancelled;
    std::lock_guard lock(Lock);
    FileName = *chosen;
    return SessionOk;
}

int CSession::Save(SessionUi& ui) {
    std::string path = CurrentFileName();
    if (path.empty()) {
        if (const int chosen = AskSaveFileName(ui, path))
            return chosen;
    }
    return SaveTo(path);
}

int CSession::SaveAs(SessionUi& ui) {
    std::string path;
    if (const int chosen = AskSaveFileName(ui, path))
        return chosen;
    return SaveTo(path);
}

int CSession::SaveTo(const std::string& path) {
    // Held until the saved state is refreshed, so it matches what was written.
    std::lock_guard lock(Lock);
    SaveTarget = path;
    if (const int written = WriteSessionFile(path, BuildSessionDocument(*this)))
        return written;
    FileName = path;
    MarkSaved();
    // The file is written; a registry that cannot remember it only costs the next start
    // its last session.
    WriteLastSession(FileName);
    return SessionOk;
}

int CSession::Load(SessionUi& ui, std::optional<std::string> path) {
    if (const int reset = Reset(ui))
        return reset;
    {
        std::lock_guard lock(Lock);
        Sets.clear();
        if (path)
            FileName = *path;
    }
    int result = path ? SessionOk : AskOpenFileName(ui);
    if (result == SessionOk)
        result = ReadFile(ui);
    // A session left without sets by a failed open counts as saved, so that closing the
    // program never offers to write it over the file that could not be read.
    if (result != SessionOk)
        MarkSaved();
    return result;
}

int CSession::ReadFile(SessionUi& ui) {
    const std::string path = CurrentFileName();
    std::string content;
    std::error_code error;
    switch (ReadRegularFile(path, MaxSessionFileSize, content, error)) {
    case BoundedReadResult::Read:
        break;
    case BoundedReadResult::OpenFailed:
        return -2;
    case BoundedReadResult::NotAFile:
        ui.ShowMessage(NotAFileMessage(path));
        return SessionCancelled;
    case BoundedReadResult::TooLarge:
        ui.ShowMessage(TooLargeMessage(path));
        return SessionCancelled;
    case BoundedReadResult::ReadFailed:
        return -5;
    }
    std::istringstream in(content);
    std::string line;
    if (!ReadBufferedLine(in, 1024, line))
        return -3;
    if (const int version = LegacyVersion(line)) {
        std::lock_guard lock(Lock);
        ReadLegacySession(in, version, *this);
        MarkSaved();
        return SessionOk;
    }

    SessionDamage damage;
    const long version = ReadXmlSession(content, *this, &damage);
    if (damage) {
        ui.ShowMessage(DamagedMessage(path, damage));
        return SessionCancelled;
    }
    if (version > SessionVersion) {
        ui.ShowMessage(NewerVersionMessage);
        return SessionCancelled;
    }
    std::lock_guard lock(Lock);
    MarkSaved();
    return SessionOk;
}

void CSession::OpenLastSession(SessionUi& ui) {
    const std::string path = ReadLastSession();
    if (!path.empty())
        Load(ui, path);
}

} // namespace corvane
