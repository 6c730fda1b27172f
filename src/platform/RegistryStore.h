// The registry store: one text file in registry export form, shared safely by several
// processes. Reads see a whole file; every change locks, reads again, applies itself, writes
// a temporary file and renames it over the store.
#pragma once

#include "platform/RegistryTree.h"

#include <filesystem>
#include <functional>
#include <string>
#include <system_error>
#include <vector>

namespace corvane {

// Why a store refuses to be read or changed, besides the file system's own errors.
enum class StoreError {
    NoConfigFolder = 1, // no usable XDG_CONFIG_HOME or HOME: settings are kept nowhere else
    ForeignFolder,      // the store's folder belongs to another user
    SharedFolder,       // the store's folder is a sticky one such as /tmp
};
const std::error_category& StoreCategory();
std::error_code make_error_code(StoreError error);

class RegistryStore {
  public:
    // The current user's store at $XDG_CONFIG_HOME/Marrowfield/Corvane.reg ($XDG_CONFIG_HOME
    // defaults to ~/.config), found anew from the environment on each call. Without an
    // absolute XDG_CONFIG_HOME or an existing absolute HOME the path is empty, and such a
    // store refuses every read and change with StoreError::NoConfigFolder.
    static RegistryStore UserStore();
    static std::filesystem::path UserStorePath();

    explicit RegistryStore(std::filesystem::path file) : File(std::move(file)) {}

    const std::filesystem::path& Path() const { return File; }

    // The current content. A missing file is an empty tree. Damaged lines are left out: they
    // are kept in a ".bad" copy beside the store (a registry export of their own), the store
    // is rewritten with every value that could be read, and a notice goes to stderr and to
    // TakeRepairNotices. A store that cannot be repaired so is read all the same, and Change
    // refuses to write it. A file that cannot be read, or a folder that is refused (see
    // CheckFolder), gives the error and an empty tree.
    RegistryTree Read(std::error_code* error = nullptr) const;

    // Runs `change` on the current content under the store's lock. When it returns true the
    // result is written (file 0600); when false nothing is written. Returns the error of the
    // folder, reading, locking or writing.
    std::error_code Change(const std::function<bool(RegistryTree&)>& change) const;

    // The notices, not taken yet, of stores this process repaired or found damaged beyond
    // repair (the latter told once); the windows show them.
    static std::vector<std::string> TakeRepairNotices();

    // The store's folder, where it exists, belongs to the user and is made 0700: another
    // user's folder gives StoreError::ForeignFolder, a sticky one StoreError::SharedFolder,
    // a failed chmod its error. A store without a path gives StoreError::NoConfigFolder.
    std::error_code CheckFolder() const;

  private:
    std::filesystem::path File;
};

} // namespace corvane

template <> struct std::is_error_code_enum<corvane::StoreError> : std::true_type {};
