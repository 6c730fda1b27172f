// The recorded file systems of each entry, in the registry store.
#include "settings/EntryVolumes.h"

#include "settings/RegistryKey.h"

#include <cstdint>
#include <cstdio>

namespace corvane {
namespace {

// The full path of the entry's key in the current user's tree. The folders appear only through
// their hash, so any change in their text gives a different key.
std::string KeyPath(const std::string& sourceFolder, const std::string& backupFolder) {
    return std::string(RootKeyName(HKey::CurrentUser)) + "\\Software\\" + kMakerName + '\\' +
           kProductName + "\\Volumes\\" + EntryVolumesKey(sourceFolder, backupFolder);
}

// A side counts as recorded only when its identity value is present and non-empty. The mount point
// is then read as it stands and is "" when missing.
std::optional<CRecordedVolume> ReadSide(const RegistryKeyNode* key, const char* idName,
                                        const char* mountName) {
    CRecordedVolume volume;
    if (ReadStringValue(key, idName, volume.Id, "") != 0 || volume.Id.empty())
        return std::nullopt;
    ReadStringValue(key, mountName, volume.MountPoint, "");
    return volume;
}

// An empty optional writes nothing, so the values already stored for that side stay as they were.
void WriteSide(RegistryKeyNode& key, const std::optional<CRecordedVolume>& volume,
               const char* idName, const char* mountName) {
    if (!volume)
        return;
    SetStringValue(key, idName, volume->Id);
    SetStringValue(key, mountName, volume->MountPoint);
}

} // namespace

std::string EntryVolumesKey(const std::string& sourceFolder, const std::string& backupFolder) {
    // FNV-1a, 64 bits: the same on every machine and in every version.
    std::uint64_t hash = 0xcbf29ce484222325ull;
    auto add = [&hash](unsigned char byte) {
        hash ^= byte;
        hash *= 0x100000001b3ull;
    };
    for (const char c : sourceFolder)
        add(static_cast<unsigned char>(c));
    // The zero byte between the folders keeps pairs such as ("ab", "c") and ("a", "bc") from
    // feeding the same bytes to the hash.
    add(0);
    for (const char c : backupFolder)
        add(static_cast<unsigned char>(c));
    // Sixteen hex digits plus the terminating NUL fill the 17 bytes exactly, and "%016llx" pads
    // with leading zeros, so every key name has the same length.
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return text;
}

CEntryVolumes ReadEntryVolumes(const RegistryStore& store, const std::string& sourceFolder,
                               const std::string& backupFolder) {
    std::error_code error;
    const RegistryTree tree = store.Read(&error);
    if (error)
        return {};
    const RegistryKeyNode* key = tree.FindKey(KeyPath(sourceFolder, backupFolder));
    if (!key)
        return {};
    return {ReadSide(key, "Source", "SourceMount"), ReadSide(key, "Backup", "BackupMount")};
}

std::error_code WriteEntryVolumes(const RegistryStore& store, const std::string& sourceFolder,
                                  const std::string& backupFolder, const CEntryVolumes& volumes) {
    return store.Change([&](RegistryTree& tree) {
        // The key is created when missing, and its folder texts and both recorded sides are
        // written together in this one locked change of the store.
        RegistryKeyNode& key = tree.CreateKey(KeyPath(sourceFolder, backupFolder));
        // The folders as written, so a person reading the store knows whose key it is.
        SetStringValue(key, "SourceFolder", sourceFolder);
        SetStringValue(key, "BackupFolder", backupFolder);
        WriteSide(key, volumes.Source, "Source", "SourceMount");
        WriteSide(key, volumes.Backup, "Backup", "BackupMount");
        return true;
    });
}

} // namespace corvane
