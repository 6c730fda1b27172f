// CRegistryKey: the small registry access object every part of the program reads and writes
// its registry values through. Operations return Win32 status codes.
#pragma once

#include "platform/RegistryStore.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace corvane {

// The program's keys lie under HKEY_CURRENT_USER "Software\<maker>\<product>", e.g.
// key.Create(HKey::CurrentUser, "Software\\%s\\%s\\Info", kMakerName, kProductName).
constexpr const char* kMakerName = "Marrowfield";
constexpr const char* kProductName = "Corvane";

enum class HKey { CurrentUser, ClassesRoot, LocalMachine };

// Win32 status codes.
constexpr long kErrorSuccess = 0;
constexpr long kErrorFileNotFound = 2;
constexpr long kErrorAccessDenied = 5;
constexpr long kErrorInvalidHandle = 6;
constexpr long kErrorMoreData = 234;
constexpr long kErrorNoMoreItems = 259;
constexpr long kErrorBadKey = 1010;
constexpr long kErrorRegistryIoFailed = 1016;
constexpr long kErrorKeyDeleted = 1018;

// Access rights of a key.
constexpr uint32_t kKeyQueryValue = 0x0001;
constexpr uint32_t kKeySetValue = 0x0002;
constexpr uint32_t kKeyCreateSubKey = 0x0004;
constexpr uint32_t kKeyEnumerateSubKeys = 0x0008;
constexpr uint32_t kDelete = 0x00010000;
constexpr uint32_t kKeyRead = 0x00020019;
constexpr uint32_t kKeyWrite = 0x00020006;
constexpr uint32_t kKeyAllAccess = 0x000F003F;

#if defined(__GNUC__)
#define CORVANE_PRINTF(fmt, args) __attribute__((format(printf, fmt, args)))
#else
#define CORVANE_PRINTF(fmt, args)
#endif

// Holds an open key (its path in a store), the access mask used to open or create keys and
// the status of the last operation. Not shared between threads; every operation reads or
// changes the store file, so other processes see each change at once.
class CRegistryKey {
  public:
    CRegistryKey(); // the current user's store
    explicit CRegistryKey(RegistryStore store);

    // Formats the sub-key path and creates the key under `root` (an existing key is opened;
    // missing ancestors are created too). The empty path opens the root key itself.
    long Create(HKey root, const char* format, ...) CORVANE_PRINTF(3, 4);
    // Formats the path and opens an existing key; a missing key gives 2.
    long Open(HKey root, const char* format, ...) CORVANE_PRINTF(3, 4);
    long Close();

    // On any error `out` is set to `def`. A value of more than 4 bytes gives 234.
    long ReadDword(std::string_view name, uint32_t& out, uint32_t def);
    long WriteDword(std::string_view name, uint32_t value);
    // On any error `out` is set to `def`; the result is cut at its first NUL.
    long ReadString(std::string_view name, std::string& out, const std::string& def);
    long WriteString(std::string_view name, const std::string& text);

    // Deletes the value `name`; when that succeeds, deletes the sub-key of the same name and
    // returns its failure status or'ed with 0x0F000000. With "" this deletes the default
    // value and then the open key itself (which must have no sub-keys).
    long DeleteValue(std::string_view name);
    // Deletes the sub-key `name` (may contain "\") with everything below it; "" gives 1010.
    long DeleteTree(std::string_view name);
    // Name of the direct sub-key at `index` in case-insensitive order; 259 past the end.
    long EnumKey(uint32_t index, std::string& name);

    // Changes many values of the open key in one locked write (each Write* is one write of
    // the store file): use SetDwordValue / SetStringValue on the node.
    long ChangeValues(const std::function<void(RegistryKeyNode&)>& change);

    bool IsOpen() const { return Opened; }
    long LastStatus() const { return Status; }
    // Full path of the open key, e.g. "HKEY_CURRENT_USER\Software\Marrowfield\Corvane\Info".
    const std::string& KeyPath() const { return Path; }

    uint32_t AccessMask = kKeyAllAccess;

  private:
    long OpenPath(HKey root, const std::string& subPath, bool create);
    long Finish(long status) { return Status = status; }
    // Runs `read` on this key in a snapshot of the store, or returns why it cannot.
    long ReadFromStore(const std::function<long(const RegistryKeyNode*)>& read);

    RegistryStore Store;
    std::string Path;
    bool Opened = false;
    long Status = kErrorSuccess;
};

// Name of a root key as the store writes it ("HKEY_CURRENT_USER").
const char* RootKeyName(HKey root);

// The value rules of CRegistryKey applied to a store snapshot, for code that reads or writes
// many values in one go. A null key reads as missing (2).
long ReadDwordValue(const RegistryKeyNode* key, std::string_view name, uint32_t& out, uint32_t def);
long ReadStringValue(const RegistryKeyNode* key, std::string_view name, std::string& out,
                     const std::string& def);
void SetDwordValue(RegistryKeyNode& key, std::string_view name, uint32_t value);
void SetStringValue(RegistryKeyNode& key, std::string_view name, const std::string& text);

} // namespace corvane
