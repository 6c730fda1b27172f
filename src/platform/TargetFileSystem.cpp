// File-system types from the mount table mapped to their rules for names and times.
#include "platform/TargetFileSystem.h"

#include "platform/FileSystemIdentity.h"

#include <cstdio>

namespace corvane {
namespace {

bool IsFatDevice(const std::string& type) {
    return type == "vfat" || type == "exfat";
}

// UTF-16 units of a UTF-8 name: one per character, two for one beyond U+FFFF (a four-byte
// sequence). A byte that starts no valid sequence counts as one.
std::size_t Utf16Units(std::string_view name) {
    std::size_t units = 0;
    for (const char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte & 0xC0) == 0x80)
            continue; // continuation
        units += byte >= 0xF0 ? 2 : 1;
    }
    return units;
}

// The first character of `name` at `at`, whole (a UTF-8 sequence), for the reason text.
std::string CharacterAt(std::string_view name, std::size_t at) {
    std::size_t end = at + 1;
    while (end < name.size() && (static_cast<unsigned char>(name[end]) & 0xC0) == 0x80)
        ++end;
    return std::string(name.substr(at, end - at));
}

} // namespace

NameRules NameRulesOf(const CFileSystemIdentity& fileSystem) {
    const std::string& type = fileSystem.Type;
    if (type == "fuse.fusefat")
        return NameRules::FuseFat;
    // msdos is left out: its 8.3 names follow other rules, and its driver says so itself.
    if (type == "vfat" || type == "exfat" || type == "fuse.exfat")
        return NameRules::Fat;
    // A FUSE block device is NTFS (ntfs-3g) or exFAT (exfat-fuse): both hold Windows names.
    if (type == "fuseblk" || type == "cifs" || type == "smb3")
        return NameRules::Windows;
    return NameRules::Unchecked;
}

bool KeepsFatTimes(const CFileSystemIdentity& fileSystem) {
    const std::string& type = fileSystem.Type;
    if (type == "vfat" || type == "msdos" || type == "exfat" || type == "fuse.fusefat" ||
        type == "fuse.exfat")
        return true;
    return type == "fuseblk" && IsFatDevice(fileSystem.DeviceType);
}

std::string RefusedNameReason(NameRules rules, std::string_view name) {
    if (rules == NameRules::Unchecked || name.empty())
        return {};
    for (std::size_t i = 0; i < name.size(); ++i) {
        const auto byte = static_cast<unsigned char>(name[i]);
        // Windows reserves these; vfat, exFAT, ntfs-3g (windows_names) and SMB refuse them.
        if (std::string_view("<>:\"\\|?*").find(name[i]) != std::string_view::npos)
            return std::string("does not allow '") + name[i] + "' in names";
        if (byte < 0x20) {
            char code[8];
            std::snprintf(code, sizeof code, "%02X", byte);
            return std::string("does not allow control characters (here 0x") + code + ") in names";
        }
        // fusefat writes short (8.3) entries only from ASCII and refuses everything else.
        if (byte >= 0x80 && rules == NameRules::FuseFat)
            return "does not allow '" + CharacterAt(name, i) + "' in names";
    }
    // fusefat keeps a trailing dot or space, but the kernel's vfat, Windows and SMB servers
    // drop them, so "a." and "a" would end up as one file, or one that cannot be opened.
    if (name.back() == '.' && name != "." && name != "..")
        return "does not allow names that end in a dot";
    if (name.back() == ' ')
        return "does not allow names that end in a space";
    if (Utf16Units(name) > 255)
        return "does not allow names longer than 255 characters";
    return {};
}

} // namespace corvane
