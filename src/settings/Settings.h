// CSettings: the program's settings record, its registry layout (General, Actions and
// Scheduler keys under Software\Marrowfield\Corvane\Settings), the scheduler's autostart
// entry, the session file association and the stored form of the SMTP password.
#pragma once

#include "platform/PasswordVault.h"
#include "platform/RegistryStore.h"
#include "settings/SettingValue.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <system_error>

namespace corvane {

// Used when the store holds no server and port of its own (there is no system mail account to
// ask).
constexpr const char* kDefaultSmtpServer = "localhost";
constexpr uint32_t kDefaultSmtpPort = 25;

// The byte the stored SMTP password is masked with. The DWORD value "PasswordMask" in the
// Settings\Scheduler key overrides it (low byte); Save never writes that value. A different
// mask makes passwords stored under the old one unreadable.
constexpr uint32_t kDefaultPasswordMask = 0x9D;

// Where the update check, online support and feedback reach the program's web service: scheme,
// host and port. The string value "ServiceAddress" in the Settings\General key overrides it when
// it is an http:// or https:// address; Save never writes that value.
constexpr const char* kDefaultServiceAddress = "https://corvane.marrowfield.example";

// When a scheduled or command-line run tells the desktop how it ended (RunNotifications).
enum RunNoticePolicy : uint32_t {
    RunNoticesNone = 0,
    RunNoticesFailures = 1, // completed with errors, failed, cancelled; a skipped missed event
    RunNoticesEvery = 2,
};

// The session file type as the desktop knows it.
constexpr const char* kSessionMimeType = "application/x-corvane-session";

// When one of the time rules for drives that keep times badly applies.
enum TimeRuleMode : uint32_t {
    TimeRuleAutomatic = 0, // where the backup folder lies on a FAT or exFAT file system
    TimeRuleAlways = 1,
    TimeRuleNever = 2,
};

class CSettings {
  public:
    // The current user's store; this program (ProgramPath()).
    CSettings();
    explicit CSettings(RegistryStore store);
    // `programPath` is what the autostart entry and the session file type start.
    CSettings(RegistryStore store, std::string programPath);

    // System facts, filled on construction.
    SettingValue<bool> CanCheckConnection;

    // General
    SettingValue<bool> GridlinesList{false};
    SettingValue<bool> CheckUpdates{true};
    SettingValue<bool> AlphaBlending{false};
    SettingValue<bool> AutomaticScan{true};
    SettingValue<uint32_t> ClusterSize{3};    // index 0..8: 512 << index bytes
    SettingValue<uint32_t> TooltipDelay{500}; // milliseconds
    SettingValue<uint32_t> CompareType{0};    // 0 size and date, 1 CRC32 checksum
    // TimeRuleMode of forgiving a time shift of exactly one or two hours (daylight saving on a
    // drive keeping local time), and of letting such a shift be off by up to 2 seconds.
    SettingValue<uint32_t> IgnoreHourShifts{TimeRuleAutomatic};
    SettingValue<uint32_t> IgnoreTwoSeconds{TimeRuleAutomatic};
    SettingValue<bool> LogActivate{false};
    SettingValue<std::string> LogFileName;

    // Actions
    SettingValue<bool> NoInteract{false};
    SettingValue<bool> DisplaySummary{true};
    SettingValue<bool> PlaySound{true};
    SettingValue<bool> PostShutdown{false};
    SettingValue<bool> DisplayError{true};
    SettingValue<bool> BackupDelete{false};
    SettingValue<bool> BackupSecurity{false};
    SettingValue<bool> BackupCompression{false};
    SettingValue<bool> BackupOverwrite{false};
    SettingValue<bool> BackupTrash{true};
    SettingValue<bool> RestoreOverwrite{false};
    SettingValue<bool> RestoreSecurity{false};
    SettingValue<bool> RestoreCompression{false};
    // Copies made as root keep their source's owner and group.
    SettingValue<bool> KeepOwnership{true};
    // Every copy is read back from the disk and checked against its source before it is
    // installed.
    SettingValue<bool> VerifyCopies{false};
    // A backup that would remove at least MassDeleteCount items and more than
    // MassDeletePercent per cent of what an entry's backup holds asks first (an unattended run
    // leaves them); either at 0 switches the guard off.
    SettingValue<uint32_t> MassDeleteCount{10};
    SettingValue<uint32_t> MassDeletePercent{50};

    // The autostart entry exists.
    SettingValue<bool> SchedulerActive{false};

    // Scheduler
    SettingValue<std::string> SMTPServer{kDefaultSmtpServer};
    SettingValue<uint32_t> SMTPPort{kDefaultSmtpPort};
    SettingValue<bool> SMTPLoginRequired{false};
    SettingValue<std::string> SMTPLogin;
    // The notification's sender address; empty: the login when it is an address, else
    // user@host (see MailSenderAddress).
    SettingValue<std::string> SMTPSender;
    SettingValue<std::string> SMTPPassword; // clear text in memory only; never log it
    SettingValue<bool> TrayHideIdle{false};
    SettingValue<bool> TrayAnimate{true};
    SettingValue<bool> TrayPlaySound{true};
    SettingValue<bool> TrayBalloons{true};
    SettingValue<bool> ScheduledDisplaySummary{false};
    SettingValue<bool> ScheduledDisplayError{true};
    SettingValue<bool> DisplayInformation{false};
    SettingValue<bool> DisplayProgress{false};
    SettingValue<uint32_t> MissedEvents{0};                      // 0 ignore, 1 notify, 2 execute
    SettingValue<uint32_t> RunNotifications{RunNoticesFailures}; // a RunNoticePolicy
    // A scheduled event waits, and is then handled as a missed one, while the computer runs
    // on battery, or while the connection is metered and the set backs up to a network drive.
    SettingValue<bool> SkipOnBattery{false};
    SettingValue<bool> SkipOnMetered{false};

    SettingValue<uint32_t> PasswordMask{kDefaultPasswordMask};

    SettingValue<std::string> ServiceAddress{kDefaultServiceAddress};

    // Not stored: where the log's "Failed to create log file." and "Failed to write log
    // file." are shown (an error box in the windows); stderr when empty.
    std::function<void(const std::string& text)> ShowLogFailure;

    // Not stored: where the SMTP password is kept instead of the store, when given one before
    // Load. A vault that does not answer leaves the password in the store.
    std::shared_ptr<PasswordVault> Vault;
    // The password is kept in Vault (as of the last Load or Save).
    bool PasswordInVault() const { return VaultAccount.has_value(); }
    // The last Load moved a password from the store into Vault (once: it is gone from there).
    bool PasswordMovedToVault() const { return MovedToVault; }

    // Fills every field from the store; creates the General, Actions and Scheduler keys.
    // Fields the store cannot give keep their defaults; the result says why it could not be
    // used (the error of creating the keys, or of reading when that failed as well). A
    // StoreError means the store was refused and start-up tells the user.
    std::error_code Load();
    // Writes every stored field, then updates the autostart entry. Returns the first error,
    // so the settings window can say that the settings were not saved.
    std::error_code Save();

    // The session file type for `extension` opens with this program by default.
    bool IsFileTypeAssociated(const std::string& extension) const;
    // Registers (or with `associate` false removes) the file type for `extension` with this
    // program as its default, then refreshes the desktop's type databases. The icon index
    // has no meaning on this desktop; the type's icon follows its name.
    bool SetFileTypeAssociation(const std::string& extension, int iconIndex,
                                const std::string& progId, const std::string& description,
                                bool associate) const;

    // The autostart entry exists and starts this program (`programPath`).
    bool IsAutostartPresent() const;
    // Writes the autostart entry ("<program path>" /i) when SchedulerActive, else removes it.
    std::error_code UpdateAutostart() const;

    // Stored form of the SMTP password: Base64 of the masked bytes and one zero byte.
    std::string EncodePassword(const std::string& password) const;
    std::string DecodePassword(const std::string& stored) const;

    std::string GetSMTPServer() const { return SMTPServer.Get(); }
    std::string GetSMTPLogin() const { return SMTPLogin.Get(); }
    std::string GetSMTPPassword() const { return SMTPPassword.Get(); }

    // ClusterSize as bytes: 512 << index (index clamped to 0..8).
    uint64_t ClusterBytes() const;

    const RegistryStore& Store() const { return RegStore; }
    const std::string& ProgramPath() const { return Program; }

  private:
    void LoadGeneral(const RegistryKeyNode* key);
    void LoadActions(const RegistryKeyNode* key);
    void LoadScheduler(const RegistryKeyNode* key);
    // The vault's name for the password: "<server>:<login>".
    std::string VaultAccountName() const;
    void LoadPasswordFromVault();
    void SavePasswordToVault();

    RegistryStore RegStore;
    std::string Program;
    std::optional<std::string> VaultAccount; // the account the vault holds the password under
    bool MovedToVault = false;
};

} // namespace corvane
