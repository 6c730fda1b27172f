// CRegistryKey on the registry store: every operation is one read or one locked change of
// the store file.
#include "settings/RegistryKey.h"

#include "paths/Format.h"

#include <cstdarg>
#include <cstdio>

namespace corvane {
namespace {

constexpr long kKeyDeleteFailedBits = 0x0F000000;

// A null format gives the empty path, which OpenPath turns into the root key itself.
std::string FormatPath(const char* format, va_list args) {
    return format ? FormatTextV(format, args) : std::string();
}

// Maps store failures to the status codes callers check. File-system refusals and the store's
// ForeignFolder and SharedFolder errors read as access denied; every other failure reads as a
// registry I/O failure.
long StatusOf(const std::error_code& error) {
    if (!error)
        return kErrorSuccess;
    if (error == std::errc::permission_denied || error == std::errc::operation_not_permitted ||
        error == std::errc::read_only_file_system || error == StoreError::ForeignFolder ||
        error == StoreError::SharedFolder)
        return kErrorAccessDenied;
    return kErrorRegistryIoFailed;
}

// The child is appended after one backslash, and the joined text goes through the tree's own
// normalization before it is used as a key path.
std::string Join(const std::string& parent, std::string_view child) {
    return RegistryTree::NormalizePath(parent + "\\" + std::string(child));
}

} // namespace

// ClassesRoot and LocalMachine return their own names. CurrentUser, and any value outside the
// enum, reach the return after the switch.
const char* RootKeyName(HKey root) {
    switch (root) {
    case HKey::ClassesRoot:
        return "HKEY_CLASSES_ROOT";
    case HKey::LocalMachine:
        return "HKEY_LOCAL_MACHINE";
    case HKey::CurrentUser:
        break;
    }
    return "HKEY_CURRENT_USER";
}

CRegistryKey::CRegistryKey() : Store(RegistryStore::UserStore()) {}

CRegistryKey::CRegistryKey(RegistryStore store) : Store(std::move(store)) {}

long CRegistryKey::Create(HKey root, const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string subPath = FormatPath(format, args);
    va_end(args);
    return OpenPath(root, subPath, true);
}

long CRegistryKey::Open(HKey root, const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string subPath = FormatPath(format, args);
    va_end(args);
    return OpenPath(root, subPath, false);
}

long CRegistryKey::OpenPath(HKey root, const std::string& subPath, bool create) {
    // Cleared first, so a failed open leaves the object closed even if it held a key before.
    Opened = false;
    Path = Join(RootKeyName(root), subPath);
    // The root is treated as always present: it opens without reading or changing the store.
    if (RegistryTree::IsRoot(Path)) {
        Opened = true;
        return Finish(kErrorSuccess);
    }
    if (create) {
        // The lambda returns false when the key already exists, so the change reports that the
        // tree was not altered.
        std::error_code error = Store.Change([&](RegistryTree& tree) {
            if (tree.FindKey(Path))
                return false;
            tree.CreateKey(Path);
            return true;
        });
        // Opened depends only on the store change succeeding, so an existing key and a newly
        // created one both open with status 0.
        Opened = !error;
        return Finish(StatusOf(error));
    }
    std::error_code error;
    // Open only checks that the key exists in a snapshot. The key may vanish later, and the value
    // operations then report 1018.
    RegistryTree tree = Store.Read(&error);
    if (error)
        return Finish(StatusOf(error));
    if (!tree.KeyExists(Path))
        return Finish(kErrorFileNotFound);
    Opened = true;
    return Finish(kErrorSuccess);
}

long CRegistryKey::Close() {
    // Closing a key that is not open reports 6 rather than succeeding.
    if (!Opened)
        return Finish(kErrorInvalidHandle);
    Opened = false;
    return Finish(kErrorSuccess);
}

long ReadDwordValue(const RegistryKeyNode* key, std::string_view name, uint32_t& out,
                    uint32_t def) {
    // out holds def until a value of at most 4 bytes is found, so every failure path leaves the
    // default behind.
    out = def;
    const RegistryValue* value = key ? RegistryTree::FindValue(*key, name) : nullptr;
    if (!value)
        return kErrorFileNotFound;
    // The type is not examined: any value of at most 4 bytes reads as a number.
    if (value->Data.size() > 4)
        return kErrorMoreData;
    out = 0;
    // Bytes are combined little-endian, last byte first: data 01 02 gives 0x0201 = 513, and an
    // empty value reads as 0.
    for (size_t i = value->Data.size(); i-- > 0;)
        out = out << 8 | static_cast<unsigned char>(value->Data[i]);
    return kErrorSuccess;
}

long ReadStringValue(const RegistryKeyNode* key, std::string_view name, std::string& out,
                     const std::string& def) {
    out = def;
    const RegistryValue* value = key ? RegistryTree::FindValue(*key, name) : nullptr;
    if (!value)
        return kErrorFileNotFound;
    // Stored strings carry the NUL that SetStringValue appends. Cutting at the first NUL drops it,
    // along with anything after it.
    out = value->Data.substr(0, value->Data.find('\0'));
    return kErrorSuccess;
}

void SetDwordValue(RegistryKeyNode& key, std::string_view name, uint32_t number) {
    std::string data;
    // Always four bytes, lowest first, matching how ReadDwordValue reassembles them.
    for (int i = 0; i < 4; ++i)
        data += static_cast<char>((number >> (8 * i)) & 0xFF);
    RegistryTree::SetValue(key, name, kRegDword, std::move(data));
}

void SetStringValue(RegistryKeyNode& key, std::string_view name, const std::string& text) {
    RegistryTree::SetValue(key, name, kRegSz, text + '\0');
}

long CRegistryKey::ReadFromStore(const std::function<long(const RegistryKeyNode*)>& read) {
    // Each read checks the open state, then the query right in AccessMask, then takes a fresh
    // snapshot, so a change made by another process since Open is seen.
    if (!Opened)
        return Finish(kErrorInvalidHandle);
    if (!(AccessMask & kKeyQueryValue))
        return Finish(kErrorAccessDenied);
    std::error_code error;
    RegistryTree tree = Store.Read(&error);
    if (error)
        return Finish(StatusOf(error));
    const RegistryKeyNode* key = tree.FindKey(Path);
    // A missing root key simply has no values (2). A missing ordinary key was removed after it was
    // opened (1018).
    if (!key)
        return Finish(RegistryTree::IsRoot(Path) ? kErrorFileNotFound : kErrorKeyDeleted);
    return Finish(read(key));
}

long CRegistryKey::ReadDword(std::string_view name, uint32_t& out, uint32_t def) {
    // Set here as well as in ReadDwordValue, because the early returns of ReadFromStore never
    // reach the callback.
    out = def;
    return ReadFromStore(
        [&](const RegistryKeyNode* key) { return ReadDwordValue(key, name, out, def); });
}

long CRegistryKey::ReadString(std::string_view name, std::string& out, const std::string& def) {
    out = def;
    return ReadFromStore(
        [&](const RegistryKeyNode* key) { return ReadStringValue(key, name, out, def); });
}

long CRegistryKey::WriteDword(std::string_view name, uint32_t number) {
    return ChangeValues([&](RegistryKeyNode& key) { SetDwordValue(key, name, number); });
}

long CRegistryKey::WriteString(std::string_view name, const std::string& text) {
    return ChangeValues([&](RegistryKeyNode& key) { SetStringValue(key, name, text); });
}

long CRegistryKey::ChangeValues(const std::function<void(RegistryKeyNode&)>& change) {
    if (!Opened)
        return Finish(kErrorInvalidHandle);
    if (!(AccessMask & kKeySetValue))
        return Finish(kErrorAccessDenied);
    long status = kErrorSuccess;
    std::error_code error = Store.Change([&](RegistryTree& tree) {
        RegistryKeyNode* key = tree.FindKey(Path);
        if (!key) {
            // A missing root key reads as access denied here, not as deleted, so values cannot be
            // written at the root path.
            status = RegistryTree::IsRoot(Path) ? kErrorAccessDenied : kErrorKeyDeleted;
            return false;
        }
        // The callback runs only when the key exists, and all of its edits are committed together
        // in this one change.
        change(*key);
        return true;
    });
    return Finish(error ? StatusOf(error) : status);
}

long CRegistryKey::DeleteValue(std::string_view name) {
    if (!Opened)
        return Finish(kErrorInvalidHandle);
    if (!(AccessMask & kKeySetValue))
        return Finish(kErrorAccessDenied);
    long status = kErrorSuccess;
    std::error_code error = Store.Change([&](RegistryTree& tree) {
        RegistryKeyNode* key = tree.FindKey(Path);
        if (!key) {
            status = RegistryTree::IsRoot(Path) ? kErrorFileNotFound : kErrorKeyDeleted;
            return false;
        }
        // A missing value stops here with 2, and the lambda returns false, so nothing is deleted,
        // not even the sub-key.
        if (!RegistryTree::RemoveValue(*key, name)) {
            status = kErrorFileNotFound;
            return false;
        }
        // The value is gone; now the sub-key of the same name (the key itself for "").
        std::string target = name.empty() ? Path : Join(Path, name);
        // From here the value's removal is kept whatever happens to the sub-key, since the lambda
        // returns true. Only the status tells the caller that the sub-key was missing or still had
        // children.
        if (!tree.FindKey(target))
            status = kErrorFileNotFound | kKeyDeleteFailedBits;
        else if (!tree.SubKeyNames(target).empty())
            status = kErrorAccessDenied | kKeyDeleteFailedBits;
        else
            tree.RemoveKey(target);
        return true;
    });
    return Finish(error ? StatusOf(error) : status);
}

long CRegistryKey::DeleteTree(std::string_view name) {
    // Checked before the open state, so an empty name gives 1010 even on a closed key.
    if (name.empty())
        return Finish(kErrorBadKey);
    if (!Opened)
        return Finish(kErrorInvalidHandle);
    long status = kErrorSuccess;
    std::error_code error = Store.Change([&](RegistryTree& tree) {
        // The open key itself must still exist; otherwise the status is 1018 and nothing changes.
        if (!tree.KeyExists(Path)) {
            status = kErrorKeyDeleted;
            return false;
        }
        std::string target = Join(Path, name);
        if (!tree.FindKey(target)) {
            status = kErrorFileNotFound;
            return false;
        }
        tree.RemoveTree(target);
        return true;
    });
    return Finish(error ? StatusOf(error) : status);
}

long CRegistryKey::EnumKey(uint32_t index, std::string& name) {
    name.clear();
    if (!Opened)
        return Finish(kErrorInvalidHandle);
    std::error_code error;
    // Each call reads the store anew, so a caller walking indices 0, 1, 2 can skip or repeat a
    // name if another process adds or removes sub-keys between calls.
    RegistryTree tree = Store.Read(&error);
    if (error)
        return Finish(StatusOf(error));
    if (!tree.KeyExists(Path))
        return Finish(kErrorKeyDeleted);
    std::vector<std::string> names = tree.SubKeyNames(Path);
    // An index equal to the count gives 259, which ends an enumeration loop.
    if (index >= names.size())
        return Finish(kErrorNoMoreItems);
    name = names[index];
    return Finish(kErrorSuccess);
}

} // namespace corvane
