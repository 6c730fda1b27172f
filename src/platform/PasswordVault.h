// A place for passwords outside the settings file, such as the desktop's keyring. The
// settings record keeps the SMTP password there when one is given to it.
#pragma once

#include <memory>
#include <string>

namespace corvane {

enum class VaultResult {
    Done,
    NotFound,    // the vault answers but holds nothing for the account
    Unavailable, // no vault answers (none installed, locked, or too slow)
};

class PasswordVault {
  public:
    virtual ~PasswordVault() = default;
    // `account` names the password, e.g. "mail.example.org:ann".
    virtual VaultResult Lookup(const std::string& account, std::string& password) = 0;
    virtual VaultResult Store(const std::string& account, const std::string& password) = 0;
    virtual VaultResult Clear(const std::string& account) = 0;
};

// The Secret Service of the desktop session (libsecret), in a library only the windows link.
std::shared_ptr<PasswordVault> SecretServiceVault();

} // namespace corvane
