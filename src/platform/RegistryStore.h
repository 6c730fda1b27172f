// The registry store: one text file in registry export form, shared safely by several
// processes. Reads see a whole file; every change locks, reads again, applies itself, writes
// a temporary file and renames it over the store.
#pragma once

#include "platform/RegistryTree.h"

#include <filesystem>
#include <functional>
#include <system_error>

namespace corvane {

class RegistryStore {
  public:
    // The current user's store at $XDG_CONFIG_HOME/Marrowfield/Corvane.reg ($XDG_CONFIG_HOME
    // defaults to ~/.config), found anew from the environment on each call.
    static RegistryStore UserStore();
    static std::filesystem::path UserStorePath();

    explicit RegistryStore(std::filesystem::path file) : File(std::move(file)) {}

    const std::filesystem::path& Path() const { return File; }

    // The current content. A missing file is an empty tree. A file that cannot be parsed is
    // moved aside (".bad" suffix, a warning on stderr) and counts as empty. A file that cannot
    // be read gives the error and an empty tree.
    RegistryTree Read(std::error_code* error = nullptr) const;

    // Runs `change` on the current content under the store's lock. When it returns true the
    // result is written (file 0600, folder 0700); when false nothing is written. Returns the
    // error of reading, locking or writing.
    std::error_code Change(const std::function<bool(RegistryTree&)>& change) const;

  private:
    std::filesystem::path File;
};

} // namespace corvane
