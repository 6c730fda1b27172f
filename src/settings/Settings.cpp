// CSettings: loading and saving the settings record, the autostart entry, the session file
// association and the stored form of the SMTP password.
#include "settings/Settings.h"

#include "platform/DesktopIntegration.h"
#include "platform/SystemInfo.h"
#include "settings/DesktopEntries.h"
#include "settings/RegistryKey.h"
#include "settings/ServiceAddressCheck.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace corvane {
namespace {

// The standard base64 alphabet. The '=' fill character is handled apart from it.
constexpr std::string_view kBase64Alphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Built from the same current-user root name that CRegistryKey uses, so both reach the same keys
// of the store.
std::string ProgramKey(const char* sub) {
    return std::string(RootKeyName(HKey::CurrentUser)) + "\\Software\\" + kMakerName + '\\' +
           kProductName + '\\' + sub;
}

// Each path is built once on first use and then shared by Load, Save and the vault code.
const std::string& GeneralKey() {
    static const std::string path = ProgramKey("Settings\\General");
    return path;
}
const std::string& ActionsKey() {
    static const std::string path = ProgramKey("Settings\\Actions");
    return path;
}
const std::string& SchedulerKey() {
    static const std::string path = ProgramKey("Settings\\Scheduler");
    return path;
}

// A stored field: its value name and where it lives in the record.
struct FlagField {
    const char* Name;
    // A member pointer into CSettings, applied with this->* in the load and save loops.
    SettingValue<bool> CSettings::*Field;
    // Used when the value is missing or the store could not be read.
    bool Default;
};

// A missing value or a null key yields the default, and any non-zero stored number reads as true.
bool ReadFlag(const RegistryKeyNode* key, const char* name, bool def) {
    uint32_t value = 0;
    ReadDwordValue(key, name, value, def ? 1 : 0);
    return value != 0;
}

// ReadDwordValue's status is ignored because on any failure value already holds def.
uint32_t ReadNumber(const RegistryKeyNode* key, const char* name, uint32_t def) {
    uint32_t value = 0;
    ReadDwordValue(key, name, value, def);
    return value;
}

// A value no version wrote (edited by hand, say) counts as the automatic choice.
uint32_t ReadTimeRule(const RegistryKeyNode* key, const char* name) {
    const uint32_t value = ReadNumber(key, name, TimeRuleAutomatic);
    // Any number above TimeRuleNever falls back to TimeRuleAutomatic, so the accepted range ends
    // at TimeRuleNever.
    return value <= TimeRuleNever ? value : TimeRuleAutomatic;
}

std::string ReadText(const RegistryKeyNode* key, const char* name, const std::string& def) {
    std::string value;
    ReadStringValue(key, name, value, def);
    return value;
}

// Each group of up to three bytes becomes four characters. With count bytes left, count+1
// characters come from the alphabet and the rest are '=': one trailing byte gives two characters
// plus "==", and two give three plus "=".
std::string Base64Encode(const std::string& bytes) {
    std::string out;
    for (size_t i = 0; i < bytes.size(); i += 3) {
        uint32_t group = 0;
        size_t count = std::min<size_t>(3, bytes.size() - i);
        for (size_t j = 0; j < 3; ++j)
            group = group << 8 | (j < count ? static_cast<unsigned char>(bytes[i + j]) : 0u);
        for (size_t j = 0; j < 4; ++j)
            out += j <= count ? kBase64Alphabet[(group >> (18 - 6 * j)) & 0x3F] : '=';
    }
    return out;
}

// Decodes after dropping characters outside the alphabet; false when what remains is not
// whole groups of four or has fill characters anywhere but at its end.
bool Base64Decode(std::string_view text, std::string& bytes) {
    // Characters outside the alphabet, such as line breaks, are dropped before the length check.
    std::string clean;
    for (char c : text)
        if (c == '=' || kBase64Alphabet.find(c) != std::string_view::npos)
            clean += c;
    bytes.clear();
    if (clean.empty() || clean.size() % 4 != 0)
        return false;
    // fill counts everything from the first '=' to the end, so a last group ending in one '='
    // gives fill 1.
    size_t fill = clean.size() - std::min(clean.find('='), clean.size());
    // More than two fill characters, or any alphabet character after the first '=', rejects the
    // text.
    if (fill > 2 || clean.find_first_not_of('=', clean.size() - fill) != std::string::npos)
        return false;
    for (size_t i = 0; i < clean.size(); i += 4) {
        uint32_t group = 0;
        for (size_t j = 0; j < 4; ++j) {
            // '=' counts as digit 0. Its bits land only in the bytes that the resize below cuts
            // off.
            size_t digit = clean[i + j] == '=' ? 0 : kBase64Alphabet.find(clean[i + j]);
            group = group << 6 | static_cast<uint32_t>(digit);
        }
        for (size_t j = 0; j < 3; ++j)
            bytes += static_cast<char>((group >> (16 - 8 * j)) & 0xFF);
    }
    // Each '=' stands for one byte missing from the last group, so a group ending in "==" keeps
    // one byte.
    bytes.resize(bytes.size() - fill);
    return true;
}

std::string MimeTypeFor(const std::string& extension) {
    // The leading dot is optional and case is folded, so ".CVN" and "cvn" both give the session
    // type. Any other extension gets its own type: ".Log" gives "application/x-corvane-log".
    std::string name = extension.substr(extension.starts_with('.') ? 1 : 0);
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return name == "cvn" ? kSessionMimeType : "application/x-corvane-" + name;
}

std::string DesktopIdFor(const std::string& progId) {
    std::string id;
    // Letters and digits are lowercased, '-' and '_' are kept, and every other byte becomes '-',
    // so "Corvane.File" gives "corvane-file.desktop".
    for (unsigned char c : progId)
        id += std::isalnum(c) || c == '-' || c == '_' ? static_cast<char>(std::tolower(c)) : '-';
    return id + ".desktop";
}

} // namespace

// The Actions key's fields, in the order they are read and written.
static const std::array<FlagField, 15> kActionFlags = {{
    {"NoInteract", &CSettings::NoInteract, false},
    {"DisplaySummary", &CSettings::DisplaySummary, true},
    {"PlaySound", &CSettings::PlaySound, true},
    {"PostShutdown", &CSettings::PostShutdown, false},
    {"DisplayError", &CSettings::DisplayError, true},
    {"BackupDelete", &CSettings::BackupDelete, false},
    {"BackupSecurity", &CSettings::BackupSecurity, false},
    {"BackupCompression", &CSettings::BackupCompression, false},
    {"BackupOverwrite", &CSettings::BackupOverwrite, false},
    {"BackupTrash", &CSettings::BackupTrash, true},
    {"RestoreOverwrite", &CSettings::RestoreOverwrite, false},
    {"RestoreSecurity", &CSettings::RestoreSecurity, false},
    {"RestoreCompression", &CSettings::RestoreCompression, false},
    {"KeepOwnership", &CSettings::KeepOwnership, true},
    {"VerifyCopies", &CSettings::VerifyCopies, false},
}};

// Scheduler flags after the five SMTP values; "MissedEvents" follows them.
static const std::array<FlagField, 8> kSchedulerFlags = {{
    {"TrayHideIdle", &CSettings::TrayHideIdle, false},
    {"TrayAnimate", &CSettings::TrayAnimate, true},
    {"TrayPlaySound", &CSettings::TrayPlaySound, true},
    {"TrayBalloons", &CSettings::TrayBalloons, true},
    {"DisplaySummary", &CSettings::ScheduledDisplaySummary, false},
    {"DisplayError", &CSettings::ScheduledDisplayError, true},
    {"DisplayInformation", &CSettings::DisplayInformation, false},
    {"DisplayProgress", &CSettings::DisplayProgress, false},
}};

CSettings::CSettings() : CSettings(RegistryStore::UserStore()) {}

// The program path comes from the platform here. The three-argument constructor lets a caller give
// another path, which the autostart and file-type methods then use.
CSettings::CSettings(RegistryStore store) : CSettings(std::move(store), corvane::ProgramPath()) {}

CSettings::CSettings(RegistryStore store, std::string programPath)
    : RegStore(std::move(store)), Program(std::move(programPath)) {
    CanCheckConnection = true; // the interface list is always there to ask
}

std::error_code CSettings::Load() {
    // One locked pass creates the three keys where missing; the values then come from one
    // snapshot. A store that cannot be changed is still read.
    RegistryTree tree;
    // The lambda returns whether it added a key, and copies the tree as it stands after the
    // additions, so the values below are read from that same snapshot.
    std::error_code error = RegStore.Change([&](RegistryTree& current) {
        bool created = false;
        for (const std::string* path : {&GeneralKey(), &ActionsKey(), &SchedulerKey()}) {
            if (!current.FindKey(*path)) {
                current.CreateKey(*path);
                created = true;
            }
        }
        tree = current;
        return created;
    });
    // When the change failed, for example on a store that cannot be written, a plain read is
    // tried. If that fails too, its error is returned and tree stays empty.
    if (error) {
        std::error_code readError;
        tree = RegStore.Read(&readError);
        if (readError)
            error = readError;
    }

    // A key missing from the tree gives a null node, and every read helper then yields its
    // default, so an unreadable store loads the default settings.
    LoadGeneral(tree.FindKey(GeneralKey()));
    LoadActions(tree.FindKey(ActionsKey()));
    LoadScheduler(tree.FindKey(SchedulerKey()));
    // Scheduler activity is not a stored value. It is whether the autostart entry currently runs
    // this program.
    SchedulerActive = IsAutostartPresent();
    // Decoding must come before the vault step, which moves a non-empty stored password into the
    // vault in its plain form.
    SMTPPassword = DecodePassword(SMTPPassword);
    LoadPasswordFromVault();
    return error;
}

void CSettings::LoadGeneral(const RegistryKeyNode* key) {
    GridlinesList = ReadFlag(key, "GridlinesList", false);
    CheckUpdates = ReadFlag(key, "CheckUpdates", true);
    AlphaBlending = ReadFlag(key, "AlphaBlending", false);
    AutomaticScan = ReadFlag(key, "AutomaticScan", true);
    ClusterSize = ReadNumber(key, "ClusterSize", 3);
    TooltipDelay = ReadNumber(key, "TooltipDelay", 500);
    CompareType = ReadNumber(key, "CompareType", 0);
    IgnoreHourShifts = ReadTimeRule(key, "IgnoreHourShifts");
    IgnoreTwoSeconds = ReadTimeRule(key, "IgnoreTwoSeconds");
    LogActivate = ReadFlag(key, "LogActivate", false);
    LogFileName = ReadText(key, "LogFileName", "");
    const std::string service = ReadText(key, "ServiceAddress", kDefaultServiceAddress);
    // A damaged or hand-edited address falls back to the default instead of being used.
    ServiceAddress = IsServiceAddress(service) ? service : kDefaultServiceAddress;
}

void CSettings::LoadActions(const RegistryKeyNode* key) {
    for (const FlagField& field : kActionFlags)
        this->*field.Field = ReadFlag(key, field.Name, field.Default);
    MassDeleteCount = ReadNumber(key, "MassDeleteCount", 10);
    MassDeletePercent = ReadNumber(key, "MassDeletePercent", 50);
}

void CSettings::LoadScheduler(const RegistryKeyNode* key) {
    SMTPServer = ReadText(key, "SMTPServer", kDefaultSmtpServer);
    SMTPPort = ReadNumber(key, "SMTPPort", kDefaultSmtpPort);
    SMTPLoginRequired = ReadFlag(key, "SMTPLoginRequired", false);
    SMTPLogin = ReadText(key, "SMTPLogin", "");
    SMTPSender = ReadText(key, "SMTPSender", "");
    SMTPPassword = ReadText(key, "SMTPPassword", "");
    for (const FlagField& field : kSchedulerFlags)
        this->*field.Field = ReadFlag(key, field.Name, field.Default);
    MissedEvents = ReadNumber(key, "MissedEvents", 0);
    RunNotifications = ReadNumber(key, "RunNotifications", RunNoticesFailures);
    SkipOnBattery = ReadFlag(key, "SkipOnBattery", false);
    SkipOnMetered = ReadFlag(key, "SkipOnMetered", false);
    // LoadScheduler runs before DecodePassword in Load, so the mask read here is the one used to
    // decode the stored password.
    PasswordMask = ReadNumber(key, "PasswordMask", kDefaultPasswordMask);
}

std::string CSettings::VaultAccountName() const {
    // The account name is "server:login", so changing either one names a different vault account.
    return SMTPServer.Get() + ':' + SMTPLogin.Get();
}

void CSettings::LoadPasswordFromVault() {
    // Reset first: without a vault, or when the vault is unavailable, VaultAccount stays empty and
    // the password stays in the store.
    VaultAccount.reset();
    MovedToVault = false;
    if (!Vault)
        return;
    const std::string account = VaultAccountName();
    std::string kept;
    const VaultResult found = Vault->Lookup(account, kept);
    if (found == VaultResult::Unavailable)
        return;
    if (!SMTPPassword.Get().empty()) {
        // One left in the store (an older version, or a time without a keyring) is newer
        // than the vault's: it moves there and leaves the store.
        if (Vault->Store(account, SMTPPassword) != VaultResult::Done)
            return;
        // Only the value is removed; a missing key or value makes the lambda return false.
        // MovedToVault records whether the change succeeded.
        const std::error_code error = RegStore.Change([](RegistryTree& tree) {
            RegistryKeyNode* key = tree.FindKey(SchedulerKey());
            return key && RegistryTree::RemoveValue(*key, "SMTPPassword");
        });
        MovedToVault = !error;
    } else if (found == VaultResult::Done) {
        // The store held no password and the vault had one, so the vault's password is used.
        SMTPPassword = kept;
    }
    // Also reached when the vault simply held nothing, so Save stores later passwords in the
    // vault.
    VaultAccount = account;
}

void CSettings::SavePasswordToVault() {
    // Without a vault account from Load, the password is kept only in the store.
    if (!Vault || !VaultAccount)
        return;
    const std::string account = VaultAccountName();
    // An empty password clears the vault entry rather than storing "".
    const VaultResult result =
        SMTPPassword.Get().empty() ? Vault->Clear(account) : Vault->Store(account, SMTPPassword);
    if (result == VaultResult::Unavailable) {
        VaultAccount.reset(); // the store keeps it from now on
        return;
    }
    // When the server or login changed since the account was last recorded, the entry under the
    // old name is cleared, so only the current account keeps a password.
    if (account != *VaultAccount)
        Vault->Clear(*VaultAccount);
    VaultAccount = account;
}

std::error_code CSettings::Save() {
    // Runs before the store change below, which uses PasswordInVault() to choose between removing
    // and writing SMTPPassword.
    SavePasswordToVault();
    // All three keys in one locked change, so no reader ever sees half of them.
    const std::error_code error = RegStore.Change([&](RegistryTree& tree) {
        RegistryKeyNode& general = tree.CreateKey(GeneralKey());
        SetDwordValue(general, "GridlinesList", GridlinesList);
        SetDwordValue(general, "CheckUpdates", CheckUpdates);
        SetDwordValue(general, "AlphaBlending", AlphaBlending);
        SetDwordValue(general, "AutomaticScan", AutomaticScan);
        SetDwordValue(general, "ClusterSize", ClusterSize);
        SetDwordValue(general, "TooltipDelay", TooltipDelay);
        SetDwordValue(general, "CompareType", CompareType);
        SetDwordValue(general, "IgnoreHourShifts", IgnoreHourShifts);
        SetDwordValue(general, "IgnoreTwoSeconds", IgnoreTwoSeconds);
        SetDwordValue(general, "LogActivate", LogActivate);
        SetStringValue(general, "LogFileName", LogFileName);

        RegistryKeyNode& actions = tree.CreateKey(ActionsKey());
        for (const FlagField& field : kActionFlags)
            SetDwordValue(actions, field.Name, (this->*field.Field).Get());
        SetDwordValue(actions, "MassDeleteCount", MassDeleteCount);
        SetDwordValue(actions, "MassDeletePercent", MassDeletePercent);

        RegistryKeyNode& scheduler = tree.CreateKey(SchedulerKey());
        SetStringValue(scheduler, "SMTPServer", SMTPServer);
        SetDwordValue(scheduler, "SMTPPort", SMTPPort);
        SetDwordValue(scheduler, "SMTPLoginRequired", SMTPLoginRequired);
        SetStringValue(scheduler, "SMTPLogin", SMTPLogin);
        // The store receives only EncodePassword's masked and base64-encoded form, never the plain
        // text.
        if (PasswordInVault())
            RegistryTree::RemoveValue(scheduler, "SMTPPassword");
        else
            SetStringValue(scheduler, "SMTPPassword", EncodePassword(SMTPPassword));
        for (const FlagField& field : kSchedulerFlags)
            SetDwordValue(scheduler, field.Name, (this->*field.Field).Get());
        SetDwordValue(scheduler, "MissedEvents", MissedEvents);
        SetStringValue(scheduler, "SMTPSender", SMTPSender);
        SetDwordValue(scheduler, "RunNotifications", RunNotifications);
        SetDwordValue(scheduler, "SkipOnBattery", SkipOnBattery);
        SetDwordValue(scheduler, "SkipOnMetered", SkipOnMetered);
        return true;
    });
    // The autostart entry is updated even when the store write failed, and the store's error is
    // reported first.
    const std::error_code autostart = UpdateAutostart();
    return error ? error : autostart;
}

bool CSettings::IsFileTypeAssociated(const std::string& extension) const {
    return IsFileTypeDefault(extension, MimeTypeFor(extension), Program);
}

bool CSettings::SetFileTypeAssociation(const std::string& extension, int /*iconIndex*/,
                                       const std::string& progId, const std::string& description,
                                       bool associate) const {
    // The icon index is not used. The desktop id comes from progId and the MIME type from the
    // extension.
    FileTypeInfo type{extension, MimeTypeFor(extension), DesktopIdFor(progId), description,
                      Program};
    // Associating needs a program path, while removal works without one.
    if (associate && type.ProgramPath.empty())
        return false;
    std::error_code error = associate ? InstallFileType(type) : RemoveFileType(type);
    // Runs after installing and removing alike, and whether or not the change succeeded.
    RefreshDesktopDatabases();
    return !error;
}

bool CSettings::IsAutostartPresent() const {
    return AutostartEntryRuns(Program);
}

std::error_code CSettings::UpdateAutostart() const {
    // Turning the scheduler off removes the entry before the program path is checked, so removal
    // works even without a path.
    if (!SchedulerActive)
        return RemoveAutostartEntry();
    if (Program.empty())
        return std::make_error_code(std::errc::no_such_file_or_directory);
    return WriteAutostartEntry(Program);
}

std::string CSettings::EncodePassword(const std::string& password) const {
    // Only the mask's low byte is used.
    const char mask = static_cast<char>(PasswordMask.Get() & 0xFF);
    std::string bytes = password;
    for (char& byte : bytes)
        byte = static_cast<char>(byte ^ mask);
    // The terminator is added after masking, so it stays zero in the stored bytes. DecodePassword
    // leaves the last byte unmasked for this reason.
    bytes += '\0';
    return Base64Encode(bytes);
}

std::string CSettings::DecodePassword(const std::string& stored) const {
    std::string bytes;
    // Text that is not valid base64, or that decodes to nothing, gives an empty password.
    if (!Base64Decode(stored, bytes) || bytes.empty())
        return {};
    const char mask = static_cast<char>(PasswordMask.Get() & 0xFF);
    for (size_t i = 0; i + 1 < bytes.size(); ++i)
        bytes[i] = static_cast<char>(bytes[i] ^ mask);
    // The text is cut at the first zero byte, which, thanks to the appended terminator, is
    // normally the last byte.
    return bytes.substr(0, bytes.find('\0'));
}

uint64_t CSettings::ClusterBytes() const {
    // The shift is capped at 8. ClusterSize 3, the default, gives 512 << 3 = 4096 bytes, and any
    // value above 8 gives 512 << 8 = 131072.
    return uint64_t{512} << std::min<uint32_t>(ClusterSize, 8);
}

} // namespace corvane
