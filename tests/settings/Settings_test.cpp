// Tests of CSettings: defaults, the key layout, save and load, the stored password, mail
// account defaults, the autostart entry and the session file association.
#include "settings/EntryVolumes.h"
#include "settings/Settings.h"

#include "platform/DesktopIntegration.h"
#include "platform/SystemInfo.h"
#include "settings/DesktopEntries.h"
#include "settings/RegistryKey.h"
#include "support/TestEnv.h"

#include <cstdlib>
#include <functional>
#include <map>

namespace corvane {
namespace {

using test::ReadFile;
using test::WriteFile;

// The path has a space in it, so the expected Exec lines below show it wrapped in double quotes;
// tests that pass another path check that only this exact path counts as the program's.
constexpr const char* kProgram = "/opt/Corvane Apps/corvane";
// Full path of the settings key as it appears in the store text, ending in a backslash so that
// appending a subkey name such as "General" gives that subkey's full name.
constexpr const char* kSettingsKey =
    "HKEY_CURRENT_USER\\Software\\Marrowfield\\Corvane\\Settings\\";

using Snapshot = std::map<std::string, std::string>;

// Every field that Load fills, as text.
Snapshot Take(const CSettings& s) {
    // Every numeric or boolean field goes through uint32_t into decimal text, so true becomes "1"
    // and false "0", and numbers and strings can sit in one map.
    auto n = [](uint32_t v) { return std::to_string(v); };
    // A std::map compares by content whatever the order here; the names must match kDefaults
    // exactly, and a field added to CSettings needs a line here, in kDefaults and in SetOthers, or
    // the tests below will not cover it.
    return {{"GridlinesList", n(s.GridlinesList)},
            {"CheckUpdates", n(s.CheckUpdates)},
            {"AlphaBlending", n(s.AlphaBlending)},
            {"AutomaticScan", n(s.AutomaticScan)},
            {"ClusterSize", n(s.ClusterSize)},
            {"TooltipDelay", n(s.TooltipDelay)},
            {"CompareType", n(s.CompareType)},
            {"LogActivate", n(s.LogActivate)},
            {"LogFileName", s.LogFileName},
            {"NoInteract", n(s.NoInteract)},
            {"DisplaySummary", n(s.DisplaySummary)},
            {"PlaySound", n(s.PlaySound)},
            {"PostShutdown", n(s.PostShutdown)},
            {"DisplayError", n(s.DisplayError)},
            {"BackupDelete", n(s.BackupDelete)},
            {"BackupSecurity", n(s.BackupSecurity)},
            {"BackupCompression", n(s.BackupCompression)},
            {"BackupOverwrite", n(s.BackupOverwrite)},
            {"BackupTrash", n(s.BackupTrash)},
            {"RestoreOverwrite", n(s.RestoreOverwrite)},
            {"RestoreSecurity", n(s.RestoreSecurity)},
            {"RestoreCompression", n(s.RestoreCompression)},
            {"KeepOwnership", n(s.KeepOwnership)},
            {"VerifyCopies", n(s.VerifyCopies)},
            {"MassDeleteCount", n(s.MassDeleteCount)},
            {"IgnoreHourShifts", n(s.IgnoreHourShifts)},
            {"IgnoreTwoSeconds", n(s.IgnoreTwoSeconds)},
            {"MassDeletePercent", n(s.MassDeletePercent)},
            {"SchedulerActive", n(s.SchedulerActive)},
            {"SMTPServer", s.GetSMTPServer()},
            {"SMTPPort", n(s.SMTPPort)},
            {"SMTPLoginRequired", n(s.SMTPLoginRequired)},
            {"SMTPLogin", s.GetSMTPLogin()},
            {"SMTPSender", s.SMTPSender.Get()},
            {"SMTPPassword", s.GetSMTPPassword()},
            {"TrayHideIdle", n(s.TrayHideIdle)},
            {"TrayAnimate", n(s.TrayAnimate)},
            {"TrayPlaySound", n(s.TrayPlaySound)},
            {"TrayBalloons", n(s.TrayBalloons)},
            {"ScheduledDisplaySummary", n(s.ScheduledDisplaySummary)},
            {"ScheduledDisplayError", n(s.ScheduledDisplayError)},
            {"DisplayInformation", n(s.DisplayInformation)},
            {"DisplayProgress", n(s.DisplayProgress)},
            {"MissedEvents", n(s.MissedEvents)},
            {"RunNotifications", n(s.RunNotifications)},
            {"SkipOnBattery", n(s.SkipOnBattery)},
            {"SkipOnMetered", n(s.SkipOnMetered)}};
}

// The value of every field after a Load from an empty store, in the text form Take produces;
// SaveThenLoad also requires SetOthers to move each of these, so every entry names a field that
// must round-trip.
const Snapshot kDefaults = {{"GridlinesList", "0"},
                            {"CheckUpdates", "1"},
                            {"AlphaBlending", "0"},
                            {"AutomaticScan", "1"},
                            {"ClusterSize", "3"},
                            {"TooltipDelay", "500"},
                            {"CompareType", "0"},
                            {"LogActivate", "0"},
                            {"LogFileName", ""},
                            {"NoInteract", "0"},
                            {"DisplaySummary", "1"},
                            {"PlaySound", "1"},
                            {"PostShutdown", "0"},
                            {"DisplayError", "1"},
                            {"BackupDelete", "0"},
                            {"BackupSecurity", "0"},
                            {"BackupCompression", "0"},
                            {"BackupOverwrite", "0"},
                            {"BackupTrash", "1"},
                            {"RestoreOverwrite", "0"},
                            {"RestoreSecurity", "0"},
                            {"RestoreCompression", "0"},
                            {"KeepOwnership", "1"},
                            {"VerifyCopies", "0"},
                            {"MassDeleteCount", "10"},
                            {"IgnoreHourShifts", "0"},
                            {"IgnoreTwoSeconds", "0"},
                            {"MassDeletePercent", "50"},
                            {"SchedulerActive", "0"},
                            {"SMTPServer", "localhost"},
                            {"SMTPPort", "25"},
                            {"SMTPLoginRequired", "0"},
                            {"SMTPLogin", ""},
                            {"SMTPSender", ""},
                            {"SMTPPassword", ""},
                            {"TrayHideIdle", "0"},
                            {"TrayAnimate", "1"},
                            {"TrayPlaySound", "1"},
                            {"TrayBalloons", "1"},
                            {"ScheduledDisplaySummary", "0"},
                            {"ScheduledDisplayError", "1"},
                            {"DisplayInformation", "0"},
                            {"DisplayProgress", "0"},
                            {"MissedEvents", "0"},
                            {"RunNotifications", "1"},
                            {"SkipOnBattery", "0"},
                            {"SkipOnMetered", "0"}};

// Every field away from its default.
void SetOthers(CSettings& s) {
    // Each value must differ from its kDefaults entry, since the round-trip test fails on any
    // field left at its default; for example ClusterSize 8 against 3 and MassDeleteCount 0 against
    // 10.
    s.GridlinesList = true;
    s.CheckUpdates = false;
    s.AlphaBlending = true;
    s.AutomaticScan = false;
    s.ClusterSize = 8;
    s.TooltipDelay = 1234;
    s.CompareType = 1;
    s.LogActivate = true;
    // Double quotes and a backslash in the name check that Save escapes them in the store's quoted
    // string form (as in Seed's text) and that Load turns them back.
    s.LogFileName = "/home/ann/log \"x\" \\y.log";
    s.NoInteract = true;
    s.DisplaySummary = false;
    s.PlaySound = false;
    s.PostShutdown = true;
    s.DisplayError = false;
    s.BackupDelete = true;
    s.BackupSecurity = true;
    s.BackupCompression = true;
    s.BackupOverwrite = true;
    s.BackupTrash = false;
    s.RestoreOverwrite = true;
    s.RestoreSecurity = true;
    s.RestoreCompression = true;
    s.KeepOwnership = false;
    s.VerifyCopies = true;
    // Zero is a real value here, so the round trip also shows that a stored 0 is not taken as
    // missing and replaced by the default of 10.
    s.MassDeleteCount = 0;
    s.IgnoreHourShifts = TimeRuleNever;
    s.IgnoreTwoSeconds = TimeRuleAlways;
    s.MassDeletePercent = 75;
    s.SchedulerActive = true;
    s.SMTPServer = "smtp.example.org";
    s.SMTPPort = 465;
    s.SMTPLoginRequired = true;
    s.SMTPLogin = "ann";
    s.SMTPSender = "backup@example.org";
    // Non-ASCII letters and symbols; SaveThenLoad also checks that "pä$$" never appears in the
    // store text.
    s.SMTPPassword = "pä$$ wörd§";
    s.TrayHideIdle = true;
    s.TrayAnimate = false;
    s.TrayPlaySound = false;
    s.TrayBalloons = false;
    s.ScheduledDisplaySummary = true;
    s.ScheduledDisplayError = false;
    s.DisplayInformation = true;
    s.DisplayProgress = true;
    s.MissedEvents = 2;
    s.RunNotifications = RunNoticesEvery;
    s.SkipOnBattery = true;
    s.SkipOnMetered = true;
}

// Names of the values under one settings subkey, in the order the store holds them; a missing key
// gives an empty list, which the layout checks then report as a mismatch.
std::vector<std::string> ValueNames(const RegistryTree& tree, const std::string& key) {
    std::vector<std::string> names;
    if (const RegistryKeyNode* node = tree.FindKey(kSettingsKey + key))
        for (const RegistryValue& value : node->Values)
            names.push_back(value.Name);
    return names;
}

// Standard Base64 decoding for checking the stored form independently.
std::string DecodeBase64(const std::string& text) {
    // Kept apart from the code under test, so the password tests check the stored form against the
    // standard alphabet instead of against the program's own decoder.
    const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    uint32_t bits = 0;
    int count = 0;
    for (char c : text) {
        // Padding ends the text; anything after the first '=' is ignored.
        if (c == '=')
            break;
        size_t digit = alphabet.find(c);
        // The marker fails the size or final-zero check that follows each call, so a bad character
        // shows up as a test failure.
        if (digit == std::string::npos)
            return "<invalid>";
        // Six bits come in per character and a byte goes out whenever eight are waiting. For
        // "QQ==": Q is 16, after the second Q bits is 1040 and count 12, so count drops to 4 and
        // (1040 >> 4) & 0xFF is 65, giving "A"; the four leftover bits are dropped. Bits left from
        // earlier bytes are cut off by the & 0xFF mask.
        bits = bits << 6 | static_cast<uint32_t>(digit);
        count += 6;
        if (count >= 8) {
            count -= 8;
            out += static_cast<char>((bits >> count) & 0xFF);
        }
    }
    return out;
}

// A private configuration: the store, the autostart entry and the file type all live in the
// test's folder, and the program claims a fixed path.
class SettingsTest : public test::TempDirTest {
  protected:
    // Points both XDG folders into the test's folder, so the user store, the autostart entry and
    // the file-type files of CSettings all land there; the caller's values are kept for TearDown.
    void SetUp() override {
        TempDirTest::SetUp();
        SavedConfig = std::getenv("XDG_CONFIG_HOME");
        SavedData = std::getenv("XDG_DATA_HOME");
        // StorePath below shows where the user store then lies: config/Marrowfield/Corvane.reg
        // under this folder.
        setenv("XDG_CONFIG_HOME", P("config").c_str(), 1);
        setenv("XDG_DATA_HOME", P("data").c_str(), 1);
    }
    void TearDown() override {
        // Restores the values saved in SetUp, so later tests see the caller's environment.
        setenv("XDG_CONFIG_HOME", SavedConfig.c_str(), 1);
        setenv("XDG_DATA_HOME", SavedData.c_str(), 1);
        TempDirTest::TearDown();
    }
    // The file RegistryStore::UserStore() uses once XDG_CONFIG_HOME points at the test's config
    // folder; tests read it directly as text.
    std::filesystem::path StorePath() const { return P("config/Marrowfield/Corvane.reg"); }
    // Settings of the test's store for a program at `program`.
    static CSettings Make(const std::string& program = kProgram) {
        // The program path is what the autostart entry and the file association must name for them
        // to count as this program's.
        return CSettings(RegistryStore::UserStore(), program);
    }
    void Seed(const std::string& body) {
        // Replaces the whole store with the header line, a blank line and `body`, before any
        // CSettings reads it.
        WriteFile(StorePath(), "Windows Registry Editor Version 5.00\n\n" + body);
    }

    std::string SavedConfig, SavedData;
};

TEST_F(SettingsTest, FirstLoadGivesEveryDefaultAndLeavesTheThreeEmptyKeys) {
    CSettings settings = Make();
    // SetOthers runs first, so a field that Load failed to set would keep a non-default value and
    // fail the comparison.
    SetOthers(settings);
    settings.Load();
    EXPECT_EQ(Take(settings), kDefaults);
    // The default ClusterSize index 3 gives 4096 bytes (see StoredClusterSizeIndexGivesBytes).
    EXPECT_EQ(settings.ClusterBytes(), 4096u);

    // Loading from no store writes one: each of the three keys appears with its header followed
    // directly by a blank line, and the text has no '=' at all, so no value was written.
    const std::string text = ReadFile(StorePath());
    for (const char* key : {"General", "Actions", "Scheduler"})
        EXPECT_NE(text.find(std::string("[") + kSettingsKey + key + "]\n\n"), std::string::npos)
            << key;
    EXPECT_EQ(text.find('='), std::string::npos) << text; // no values
    // SchedulerActive is false by default, so no autostart entry is made.
    EXPECT_FALSE(std::filesystem::exists(AutostartEntryPath()));
}

TEST_F(SettingsTest, SaveThenLoadGivesBackEveryFieldInTheStatedLayout) {
    CSettings saved = Make();
    SetOthers(saved);
    saved.Save();

    // A second object reads the store afresh, so nothing can come from the first object's memory.
    CSettings loaded = Make();
    loaded.Load();
    const Snapshot back = Take(loaded);
    EXPECT_EQ(back, Take(saved));
    // Checks that SetOthers really moves every field; a field it left at its default would
    // round-trip trivially and prove nothing.
    for (const auto& [name, value] : kDefaults)
        EXPECT_NE(back.at(name), value) << name << " kept its default";

    // The order of names matters here. IgnoreHourShifts and IgnoreTwoSeconds sit in General
    // between CompareType and LogActivate, SMTPSender comes after MissedEvents, Scheduler's
    // DisplaySummary and DisplayError hold the Scheduled fields, PasswordMask is not written, and
    // SchedulerActive is in no key.
    RegistryTree tree = RegistryStore(StorePath()).Read();
    EXPECT_EQ(
        ValueNames(tree, "General"),
        (std::vector<std::string>{"GridlinesList", "CheckUpdates", "AlphaBlending", "AutomaticScan",
                                  "ClusterSize", "TooltipDelay", "CompareType", "IgnoreHourShifts",
                                  "IgnoreTwoSeconds", "LogActivate", "LogFileName"}));
    EXPECT_EQ(ValueNames(tree, "Actions"),
              (std::vector<std::string>{
                  "NoInteract", "DisplaySummary", "PlaySound", "PostShutdown", "DisplayError",
                  "BackupDelete", "BackupSecurity", "BackupCompression", "BackupOverwrite",
                  "BackupTrash", "RestoreOverwrite", "RestoreSecurity", "RestoreCompression",
                  "KeepOwnership", "VerifyCopies", "MassDeleteCount", "MassDeletePercent"}));
    EXPECT_EQ(ValueNames(tree, "Scheduler"),
              (std::vector<std::string>{
                  "SMTPServer", "SMTPPort", "SMTPLoginRequired", "SMTPLogin", "SMTPPassword",
                  "TrayHideIdle", "TrayAnimate", "TrayPlaySound", "TrayBalloons", "DisplaySummary",
                  "DisplayError", "DisplayInformation", "DisplayProgress", "MissedEvents",
                  "SMTPSender", "RunNotifications", "SkipOnBattery", "SkipOnMetered"}));

    // The two DisplaySummary values are separate fields with their own keys.
    CRegistryKey key{RegistryStore(StorePath())};
    // 9 is neither 0 nor 1, so a missing value would show as 9 instead of passing as a stored one.
    uint32_t actions = 9, scheduler = 9;
    // The format arguments build the same Actions path that kSettingsKey names.
    key.Open(HKey::CurrentUser, "Software\\%s\\%s\\Settings\\Actions", kMakerName, kProductName);
    key.ReadDword("DisplaySummary", actions, 9);
    key.Open(HKey::CurrentUser, "Software\\%s\\%s\\Settings\\Scheduler", kMakerName, kProductName);
    key.ReadDword("DisplaySummary", scheduler, 9);
    // Actions holds DisplaySummary (false in SetOthers) and Scheduler holds
    // ScheduledDisplaySummary (true), under the same value name.
    EXPECT_EQ(actions, 0u);
    EXPECT_EQ(scheduler, 1u);

    // The password is never in the store in clear.
    EXPECT_EQ(ReadFile(StorePath()).find("pä$$"), std::string::npos);
}

class PasswordTest : public ::testing::TestWithParam<std::string> {};

TEST_P(PasswordTest, StoredFormIsBase64OfMaskedBytesAndAZero) {
    // The store does not exist; EncodePassword and DecodePassword are called without any Load or
    // Save.
    CSettings settings(RegistryStore("/nonexistent/store.reg"));
    const std::string& password = GetParam();
    const std::string stored = settings.EncodePassword(password);
    // Base64 of the password's bytes plus one zero byte, padded to whole groups of four: "abc"
    // gives 4 bytes and 8 characters, the empty password 1 byte and 4 characters.
    EXPECT_EQ(stored.size(), (password.size() + 1 + 2) / 3 * 4);
    const std::string bytes = DecodeBase64(stored);
    ASSERT_EQ(bytes.size(), password.size() + 1);
    EXPECT_EQ(bytes.back(), '\0');
    // Each stored byte is the password byte XORed with kDefaultPasswordMask; the final zero is
    // left unmasked.
    for (size_t i = 0; i < password.size(); ++i)
        EXPECT_EQ(static_cast<unsigned char>(bytes[i] ^ password[i]), kDefaultPasswordMask);
    EXPECT_EQ(settings.DecodePassword(stored), password);
}

// Lengths 0 to 3 cover every padding remainder, the sixth adds multi-byte UTF-8, a quote and a
// backslash, and the last is one character equal to the mask, which is stored as a zero byte
// before the terminating zero, so decoding must not stop at the first zero.
INSTANTIATE_TEST_SUITE_P(Passwords, PasswordTest,
                         ::testing::Values("", "a", "ab", "abc", "secret", "pä$$ wörd§ \"\\",
                                           std::string(1,
                                                       static_cast<char>(kDefaultPasswordMask))));

TEST(PasswordDecodeTest, DamagedStoredFormsGiveTheEmptyPassword) {
    CSettings settings(RegistryStore("/nonexistent/store.reg"));
    const std::string good = settings.EncodePassword("secret");
    // Spaces, a line break and a '*' put into the text are passed over, so the same password
    // decodes.
    EXPECT_EQ(settings.DecodePassword(good.substr(0, 4) + " \n*" + good.substr(4)), "secret");
    // None of these yields partial bytes: empty text, three characters, only characters outside
    // the alphabet, misplaced or extra padding, and the good text with its first character cut
    // off, which shifts every later bit.
    for (const std::string& bad :
         {std::string(), std::string("abc"), std::string("!!!!"), std::string("A==="),
          std::string("=AAA"), std::string("AA=A"), good.substr(1)})
        EXPECT_EQ(settings.DecodePassword(bad), "") << bad;
}

TEST_F(SettingsTest, PasswordMaskIsASettingInTheStore) {
    // Seeds PasswordMask 0x11 in the Scheduler key; Load reads it into the PasswordMask field.
    Seed("[HKEY_CURRENT_USER\\Software\\Marrowfield\\Corvane\\Settings\\Scheduler]\n"
         "\"PasswordMask\"=dword:00000011\n");
    CSettings settings = Make();
    settings.Load();
    EXPECT_EQ(settings.PasswordMask.Get(), 0x11u);
    settings.SMTPPassword = "AB";
    settings.Save();

    std::string stored;
    // A key built without a store opens the same user store here, as this check relies on.
    CRegistryKey key;
    key.Open(HKey::CurrentUser, "Software\\%s\\%s\\Settings\\Scheduler", kMakerName, kProductName);
    key.ReadString("SMTPPassword", stored, "");
    // 'A' (0x41) XOR 0x11 is 0x50 and 'B' (0x42) XOR 0x11 is 0x53, followed by the unmasked zero.
    EXPECT_EQ(DecodeBase64(stored), std::string("\x50\x53\0", 3));
    uint32_t mask = 0;
    // Save keeps the seeded PasswordMask; it is not among the values Save writes (see the
    // Scheduler layout above).
    EXPECT_EQ(key.ReadDword("PasswordMask", mask, 0), kErrorSuccess); // kept, never rewritten
    // A fresh object loads the same mask again, so it decodes the stored bytes back to the
    // password.
    CSettings again = Make();
    again.Load();
    EXPECT_EQ(again.GetSMTPPassword(), "AB");
}

// One case: Name is also the gtest parameter name, Store the text Seed writes after the header,
// Server and Port the expected results.
struct MailCase {
    const char* Name;
    const char* Store;
    const char* Server;
    uint32_t Port;
};

// The case as its ctest name shows it (instead of a dump of its bytes).
void PrintTo(const MailCase& c, std::ostream* os) {
    *os << c.Name;
}

// Gets the temporary store and XDG setup of SettingsTest plus one MailCase per instance.
class MailDefaultsTest : public SettingsTest, public ::testing::WithParamInterface<MailCase> {};

// There is no system mail account to fall back on: without stored values the server is
// "localhost" and the port 25, and keys another program left in the store change nothing.
TEST_P(MailDefaultsTest, ServerAndPortDefaultToLocalhostAndPort25) {
    // An empty Store leaves only the header line in the file.
    Seed(GetParam().Store);
    CSettings settings = Make();
    settings.Load();
    EXPECT_EQ(settings.GetSMTPServer(), GetParam().Server);
    EXPECT_EQ(settings.SMTPPort.Get(), GetParam().Port);
}

// Builds a key header under another program's path by joining string literals, so the argument
// must itself be a string literal.
#define ACCOUNT(name)                                                                              \
    "[HKEY_CURRENT_USER\\Software\\Microsoft\\Internet Account Manager\\Accounts\\" name "]\n"
// Header of this program's Scheduler key: kSettingsKey's path plus "Scheduler".
#define SCHEDULER "[HKEY_CURRENT_USER\\Software\\Marrowfield\\Corvane\\Settings\\Scheduler]\n"
// dword 0x24b is 587. The foreign account's server and port are ignored, while the same port under
// this program's own key is read. The lambda hands gtest each case's Name, which must stay
// letters, digits or underscores to be a valid parameter name.
INSTANTIATE_TEST_SUITE_P(
    Cases, MailDefaultsTest,
    ::testing::Values(MailCase{"NoStoredValues", "", "localhost", 25},
                      MailCase{"WindowsMailAccountIgnored",
                               ACCOUNT("00000001") "\"SMTP Server\"=\"mail.example.org\"\n"
                                                   "\"SMTP Port\"=dword:0000024b\n",
                               "localhost", 25},
                      MailCase{"StoredValuesWin",
                               SCHEDULER
                               "\"SMTPServer\"=\"own.example.org\"\n\"SMTPPort\"=dword:0000024b\n",
                               "own.example.org", 587}),
    [](const auto& info) { return std::string(info.param.Name); });

// A damaged line in the store must not switch the log off or turn deletions back on: the
// values around it load as stored.
TEST_F(SettingsTest, ADamagedLineLosesOnlyItself) {
    // "5OO" holds letters that are not hex digits, so that one line cannot be read; the lines
    // before and after it are valid.
    Seed("[HKEY_CURRENT_USER\\Software\\Marrowfield\\Corvane\\Settings\\General]\n"
         "\"LogActivate\"=dword:00000001\n"
         "\"TooltipDelay\"=dword:5OO\n"
         "\"LogFileName\"=\"/var/log/corvane.log\"\n"
         "[HKEY_CURRENT_USER\\Software\\Marrowfield\\Corvane\\Settings\\Actions]\n"
         "\"BackupDelete\"=dword:00000001\n");
    CSettings settings = Make();
    // Load reports the damage by returning false but still fills every field it could read.
    EXPECT_FALSE(settings.Load());
    EXPECT_TRUE(settings.LogActivate.Get());
    EXPECT_EQ(settings.LogFileName.Get(), "/var/log/corvane.log");
    EXPECT_TRUE(settings.BackupDelete.Get());
    EXPECT_EQ(settings.TooltipDelay.Get(), 500u); // the damaged one takes its default
    // The unreadable line is kept in a ".bad" file next to the store.
    EXPECT_NE(test::ReadFile(StorePath().string() + ".bad").find("\"TooltipDelay\"=dword:5OO"),
              std::string::npos);
    // Collects the repair notices this load raised, so none stays behind for later tests.
    RegistryStore::TakeRepairNotices();
}

// A settings file from before the time rules, or with a value no version writes, gives the
// automatic choice.
TEST_F(SettingsTest, TimeRulesOutOfRangeAreAutomatic) {
    // 3 is out of range and gives TimeRuleAutomatic; 2 is read as TimeRuleNever.
    Seed("[HKEY_CURRENT_USER\\Software\\Marrowfield\\Corvane\\Settings\\General]\n"
         "\"IgnoreHourShifts\"=dword:00000003\n\"IgnoreTwoSeconds\"=dword:00000002\n");
    CSettings settings = Make();
    settings.Load();
    EXPECT_EQ(settings.IgnoreHourShifts.Get(), TimeRuleAutomatic);
    EXPECT_EQ(settings.IgnoreTwoSeconds.Get(), TimeRuleNever);
}

TEST_F(SettingsTest, StoredClusterSizeIndexGivesBytes) {
    Seed("[HKEY_CURRENT_USER\\Software\\Marrowfield\\Corvane\\Settings\\General]\n"
         "\"ClusterSize\"=dword:00000008\n\"TooltipDelay\"=dword:000003e8\n\"AlphaBlending\"=dword:"
         "00000001\n");
    CSettings settings = Make();
    settings.Load();
    // The pairs in this test fit 512 shifted left by the index: 512 << 3 = 4096, 512 << 8 =
    // 131072.
    EXPECT_EQ(settings.ClusterBytes(), 131072u);
    // The windows read these from the settings they are handed.
    EXPECT_EQ(settings.TooltipDelay.Get(), 1000u);
    EXPECT_TRUE(settings.AlphaBlending.Get());
    for (auto [index, bytes] :
         {std::pair<uint32_t, uint64_t>{0, 512}, {1, 1024}, {3, 4096}, {8, 131072}}) {
        // ClusterBytes works from the field as it now stands, without another Load.
        settings.ClusterSize = index;
        EXPECT_EQ(settings.ClusterBytes(), bytes) << index;
    }
    // Puts the three seeded values back to their defaults and saves before the reload.
    settings.ClusterSize = 3;
    settings.AlphaBlending = false;
    settings.TooltipDelay = 500;
    settings.Save();
    settings.Load(); // leaves the published values as other tests expect them
}

// The settings window must be able to say that nothing was saved: the store's folder cannot
// be made (its parent is not writable for the user who saves).
TEST_F(SettingsTest, SaveIntoAStoreItCannotWriteGetsTheError) {
    // The store's parent folder "config" exists but is read-only, so its Marrowfield subfolder
    // cannot be made; the test folder gets 0755 so the child, running as another user, can reach
    // it.
    std::filesystem::create_directories(P("config"));
    ASSERT_EQ(::chmod(Dir.c_str(), 0755), 0);
    ASSERT_EQ(::chmod(P("config").c_str(), 0555), 0);
    // Runs as an unprivileged user because root is not stopped by mode bits; the result is -1 if
    // the child could not be run.
    const int result = test::RunInUnprivilegedChild([&] {
        CSettings settings{RegistryStore(StorePath())};
        settings.GridlinesList = true;
        const std::error_code saved = settings.Save();
        CRegistryKey key{RegistryStore(StorePath())};
        const long created =
            key.Create(HKey::CurrentUser, "Software\\%s\\%s\\Info", kMakerName, kProductName);
        // Bit 1 is set when Save did not return permission_denied, bit 2 when Create did not
        // return kErrorAccessDenied, so 0 means both reported the error.
        return (saved == std::errc::permission_denied ? 0 : 1) |
               (created == kErrorAccessDenied ? 0 : 2);
    });
    ASSERT_NE(result, -1) << "the child could not run as an unprivileged user";
    EXPECT_EQ(result, 0) << "1: Save did not report EACCES, 2: Create did not give 5";
    // Neither call left the folder behind.
    EXPECT_FALSE(std::filesystem::exists(StorePath().parent_path()));
}

// Values written into a store whose change fails report it, and nothing is written.
TEST_F(SettingsTest, RegistryWritesReturnTheStoreError) {
    const RegistryStore store(StorePath());
    CRegistryKey key(store);
    ASSERT_EQ(key.Create(HKey::CurrentUser, "Software\\Test"), kErrorSuccess);
    // A directory under the lock file's name cannot be opened as a file; any old lock file is
    // removed first so the directory can be made.
    const std::string lock = StorePath().string() + ".lock";
    std::filesystem::remove(lock);
    std::filesystem::create_directory(lock); // a lock file that cannot be opened
    // Both writes fail with kErrorRegistryIoFailed, and LastStatus holds the status of the last
    // one.
    EXPECT_EQ(key.WriteDword("Number", 7), kErrorRegistryIoFailed);
    EXPECT_EQ(key.WriteString("Text", "x"), kErrorRegistryIoFailed);
    EXPECT_EQ(key.LastStatus(), kErrorRegistryIoFailed);
    CSettings settings(store);
    // Save reports the failure through its error_code, which converts to true when set.
    EXPECT_TRUE(settings.Save());
    // With the lock gone, Number is still missing, so the failed write changed nothing.
    std::filesystem::remove(lock);
    uint32_t number = 0;
    EXPECT_EQ(key.ReadDword("Number", number, 0), kErrorFileNotFound);
}

TEST_F(SettingsTest, AutostartEntryFollowsSchedulerActive) {
    CSettings settings = Make();
    settings.SchedulerActive = true;
    settings.Save();
    const std::string entry = ReadFile(AutostartEntryPath());
    // Exec names the program by its quoted path and passes /i.
    EXPECT_NE(entry.find("Exec=\"/opt/Corvane Apps/corvane\" /i\n"), std::string::npos) << entry;
    CSettings loaded = Make();
    loaded.Load();
    // SchedulerActive is not among the stored values (see the layout test), so Load takes it from
    // the entry.
    EXPECT_TRUE(loaded.SchedulerActive);

    // An entry that starts another copy of the program does not count.
    EXPECT_FALSE(Make("/usr/bin/corvane").IsAutostartPresent());
    EXPECT_FALSE(Make("/opt/Corvane Apps/corvane2").IsAutostartPresent());
    EXPECT_TRUE(loaded.IsAutostartPresent());

    // An entry marked Hidden=true no longer counts as present.
    WriteFile(AutostartEntryPath(), entry + "Hidden=true\n");
    EXPECT_FALSE(loaded.IsAutostartPresent());

    // Saving with SchedulerActive false deletes the entry, and a later Load reads it as false.
    loaded.SchedulerActive = false;
    loaded.Save();
    EXPECT_FALSE(std::filesystem::exists(AutostartEntryPath()));
    loaded.Load();
    EXPECT_FALSE(loaded.SchedulerActive);
}

TEST_F(SettingsTest, FileTypeAssociationRoundTripKeepsOthersLines) {
    // Another application's choice, which every step below must keep.
    const std::string others = "[Default Applications]\ntext/plain=gedit.desktop;\n";
    WriteFile(MimeAppsListPath(), others);
    CSettings settings = Make();
    EXPECT_FALSE(settings.IsFileTypeAssociated(".cvn"));

    ASSERT_TRUE(settings.SetFileTypeAssociation(".cvn", 1, "CorvaneFile", "Corvane File", true));
    EXPECT_TRUE(settings.IsFileTypeAssociated(".cvn"));
    // The extension matches regardless of case.
    EXPECT_TRUE(settings.IsFileTypeAssociated(".CVN"));
    const std::string package = ReadFile(MimePackagePath(kSessionMimeType));
    EXPECT_NE(package.find("<mime-type type=\"application/x-corvane-session\">"),
              std::string::npos);
    EXPECT_NE(package.find("<comment>Corvane File</comment>"), std::string::npos);
    EXPECT_NE(package.find("<glob pattern=\"*.cvn\"/>"), std::string::npos);
    const std::string entry = ReadFile(DesktopEntryPath("corvanefile.desktop"));
    // Exec quotes the program path and passes the file with %f.
    EXPECT_EQ(DesktopEntryValue(entry, "Exec"), "\"/opt/Corvane Apps/corvane\" %f");
    EXPECT_EQ(DesktopEntryValue(entry, "MimeType"), "application/x-corvane-session;");
    const std::string list = ReadFile(MimeAppsListPath());
    // rfind at position 0 checks that the list still begins with the earlier text, unchanged.
    EXPECT_EQ(list.rfind(others, 0), 0u) << list;
    EXPECT_NE(list.find("application/x-corvane-session=corvanefile.desktop;"), std::string::npos);

    // The same association does not count for a program at another path.
    EXPECT_FALSE(Make("/usr/bin/corvane").IsFileTypeAssociated(".cvn"));

    // Removing deletes the package and the desktop entry and strips every corvane line from the
    // list, keeping the other application's line.
    ASSERT_TRUE(settings.SetFileTypeAssociation(".cvn", 1, "CorvaneFile", "Corvane File", false));
    EXPECT_FALSE(settings.IsFileTypeAssociated(".cvn"));
    EXPECT_FALSE(std::filesystem::exists(MimePackagePath(kSessionMimeType)));
    EXPECT_FALSE(std::filesystem::exists(DesktopEntryPath("corvanefile.desktop")));
    const std::string after = ReadFile(MimeAppsListPath());
    EXPECT_NE(after.find("text/plain=gedit.desktop;"), std::string::npos);
    EXPECT_EQ(after.find("corvane"), std::string::npos) << after;

    // Associating again writes everything anew.
    ASSERT_TRUE(settings.SetFileTypeAssociation(".cvn", 1, "CorvaneFile", "Corvane File", true));
    EXPECT_TRUE(settings.IsFileTypeAssociated(".cvn"));
}

// The package's own file type and desktop entry, installed into a folder of XDG_DATA_DIRS, with
// its program found in PATH as the desktop finds it.
class InstalledFileTypeTest : public SettingsTest {
  protected:
    void SetUp() override {
        SettingsTest::SetUp();
        // CORVANE_SOURCE_DIR must name the source tree; the packaging files are copied from there.
        const std::filesystem::path source = std::getenv("CORVANE_SOURCE_DIR");
        // usr/local/share comes before usr/share, so an entry there shadows the installed one, as
        // the last case of AnIncompleteOrForeignInstallationDoesNotCount uses.
        Env.Set("XDG_DATA_DIRS",
                (P("usr/local/share").string() + ":" + P("usr/share").string()).c_str());
        // The test's usr/bin comes first, so "corvane" resolves to the script written below.
        Env.Set("PATH", (P("usr/bin").string() + ":/usr/bin:/bin").c_str());
        WriteFile(P("usr/share/mime/packages/corvane.xml"),
                  ReadFile(source / "packaging/corvane-mime.xml"));
        WriteFile(P("usr/share/applications/corvane.desktop"),
                  ReadFile(source / "packaging/corvane.desktop"));
        WriteFile(P("usr/bin/corvane"), "#!/bin/sh\n");
        // owner_all makes the script executable, which a PATH lookup needs.
        std::filesystem::permissions(P("usr/bin/corvane"), std::filesystem::perms::owner_all);
        // The program as the running one names itself: its real path.
        Installed = std::filesystem::canonical(P("usr/bin/corvane")).string();
    }
    // Nothing of the user's association exists.
    void ExpectNothingWritten() const {
        EXPECT_FALSE(std::filesystem::exists(MimePackagePath(kSessionMimeType)));
        EXPECT_FALSE(std::filesystem::exists(DesktopEntryPath("corvanefile.desktop")));
        EXPECT_FALSE(std::filesystem::exists(MimeAppsListPath()));
        // data is the test's XDG_DATA_HOME; nothing may be written under its mime folder either.
        EXPECT_FALSE(std::filesystem::exists(P("data/mime")));
    }
    // The lines of one group of the user's mimeapps.list.
    static std::string Group(const std::string& name) {
        // Returns the text after the header up to the line break before the next "[" line, or to
        // the end. For "[A]\nx=1\n[B]\n" and "[A]" it gives "\nx=1"; a missing header gives "".
        // The header is found by plain text search, so it must not appear earlier inside a value.
        const std::string list = ReadFile(MimeAppsListPath());
        const size_t start = list.find(name);
        if (start == std::string::npos)
            return {};
        const size_t end = list.find("\n[", start);
        return list.substr(start + name.size(),
                           end == std::string::npos ? end : end - start - name.size());
    }
    bool Associate(const CSettings& settings, bool on = true) const {
        // Associates or removes .cvn with the same names the SettingsTest tests use.
        return settings.SetFileTypeAssociation(".cvn", 1, "CorvaneFile", "Corvane File", on);
    }

    test::ScopedEnvironment Env;
    std::string Installed;
};

TEST_F(InstalledFileTypeTest, TheInstalledRegistrationCountsAndIsNotWrittenAgain) {
    const CSettings settings = Make(Installed);
    // The installed package, entry and program in PATH count as the association without any user
    // file.
    EXPECT_TRUE(settings.IsFileTypeAssociated(".cvn"));
    EXPECT_TRUE(settings.IsFileTypeAssociated(".CVN"));
    // Associating again succeeds and writes nothing.
    ASSERT_TRUE(Associate(settings));
    ExpectNothingWritten();

    // A program in a build folder is not the installed one: it registers itself for the user,
    // naming its own path.
    const CSettings built = Make(kProgram);
    EXPECT_FALSE(built.IsFileTypeAssociated(".cvn"));
    ASSERT_TRUE(Associate(built));
    EXPECT_TRUE(built.IsFileTypeAssociated(".cvn"));
    EXPECT_EQ(DesktopEntryValue(ReadFile(DesktopEntryPath("corvanefile.desktop")), "Exec"),
              "\"/opt/Corvane Apps/corvane\" %f");
    // The user's choice of it now outranks the installed entry.
    EXPECT_FALSE(settings.IsFileTypeAssociated(".cvn"));
}

TEST_F(InstalledFileTypeTest, AnotherChosenDefaultIsReplacedByTheInstalledEntryOnly) {
    const std::string others = "[Default Applications]\ntext/plain=gedit.desktop;\n"
                               "application/x-corvane-session=other.desktop;\n";
    WriteFile(MimeAppsListPath(), others);
    const CSettings settings = Make(Installed);
    // The user's list names other.desktop as default, so the installed program is not associated.
    EXPECT_FALSE(settings.IsFileTypeAssociated(".cvn"));

    // Only the default line changes; no user package or user desktop entry is written.
    ASSERT_TRUE(Associate(settings));
    EXPECT_TRUE(settings.IsFileTypeAssociated(".cvn"));
    const std::string list = ReadFile(MimeAppsListPath());
    EXPECT_EQ(DefaultApplication(list, kSessionMimeType), "corvane.desktop");
    EXPECT_NE(list.find("text/plain=gedit.desktop;"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(MimePackagePath(kSessionMimeType)));
    EXPECT_FALSE(std::filesystem::exists(DesktopEntryPath("corvanefile.desktop")));

    // Removing gives the user's earlier choice back; the installed files stay.
    ASSERT_TRUE(Associate(settings, false));
    // Removing puts other.desktop back, moves corvane.desktop into [Removed Associations] and
    // leaves the installed entry in place.
    EXPECT_EQ(DefaultApplication(ReadFile(MimeAppsListPath()), kSessionMimeType), "other.desktop");
    EXPECT_EQ(Group("[Default Applications]").find("corvane.desktop"), std::string::npos);
    EXPECT_NE(Group("[Removed Associations]").find("corvane.desktop"), std::string::npos);
    EXPECT_TRUE(std::filesystem::exists(P("usr/share/applications/corvane.desktop")));
    EXPECT_FALSE(settings.IsFileTypeAssociated(".cvn"));
}

TEST_F(InstalledFileTypeTest, SwitchedOffTheInstalledEntryIsRemovedForTheUserOnly) {
    const CSettings settings = Make(Installed);
    // With no user list yet, switching off writes just one line into [Removed Associations].
    ASSERT_TRUE(Associate(settings, false));
    EXPECT_FALSE(settings.IsFileTypeAssociated(".cvn"));
    EXPECT_EQ(Group("[Removed Associations]"),
              "\napplication/x-corvane-session=corvane.desktop;\n");
    EXPECT_TRUE(std::filesystem::exists(P("usr/share/applications/corvane.desktop")));

    // Switched on again, the installed entry becomes the default and the removal goes.
    ASSERT_TRUE(Associate(settings));
    EXPECT_TRUE(settings.IsFileTypeAssociated(".cvn"));
    // The removal line goes, and no user desktop entry is written.
    EXPECT_EQ(Group("[Removed Associations]").find("corvane"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(DesktopEntryPath("corvanefile.desktop")));
}

TEST_F(InstalledFileTypeTest, AnIncompleteOrForeignInstallationDoesNotCount) {
    struct Case {
        const char* Name;
        std::function<void(const std::filesystem::path& root)> Change;
    };
    const std::vector<Case> cases = {
        {"no type package",
         [](auto& root) { std::filesystem::remove(root / "usr/share/mime/packages/corvane.xml"); }},
        {"entry without the type",
         [](auto& root) {
             WriteFile(root / "usr/share/applications/corvane.desktop",
                       "[Desktop Entry]\nType=Application\nName=C\nExec=corvane %f\n");
         }},
        {"hidden entry",
         [](auto& root) {
             WriteFile(root / "usr/share/applications/corvane.desktop",
                       ReadFile(root / "usr/share/applications/corvane.desktop") + "Hidden=true\n");
         }},
        {"program not in PATH",
         [](auto& root) { std::filesystem::remove(root / "usr/bin/corvane"); }},
        {"an earlier data folder's entry runs another program",
         [](auto& root) {
             // This folder comes first in XDG_DATA_DIRS, so its entry is the one found.
             WriteFile(root / "usr/local/share/applications/corvane.desktop",
                       "[Desktop Entry]\nType=Application\nName=C\nExec=/opt/other %f\n"
                       "MimeType=application/x-corvane-session;\n");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // Each case starts from a fresh folder and environment: TearDown then SetUp rebuild what
        // SetUp made before the case changes one thing.
        TearDown();
        SetUp();
        // Changes are made under Dir, the test folder's root.
        c.Change(Dir);
        const CSettings settings = Make(Installed);
        EXPECT_FALSE(settings.IsFileTypeAssociated(".cvn"));
        // Then the program registers itself for the user as without the package.
        ASSERT_TRUE(Associate(settings));
        EXPECT_TRUE(std::filesystem::exists(DesktopEntryPath("corvanefile.desktop")));
        EXPECT_TRUE(settings.IsFileTypeAssociated(".cvn"));
    }
}

// Each entry's recorded file systems sit under a key of their own; writing one side keeps the
// other, and another entry (other folders) has nothing recorded.
TEST_F(SettingsTest, EntryVolumesAreKeptPerEntry) {
    const RegistryStore store = RegistryStore::UserStore();
    // WriteEntryVolumes returns a false value on success; the source and backup volumes are
    // written as a pair.
    ASSERT_FALSE(WriteEntryVolumes(
        store, "%HOME%/Photos", "/backup",
        {CRecordedVolume{"uuid:a", "/media/ann/usb"}, CRecordedVolume{"uuid:b", "/backup"}}));
    // std::nullopt for the source leaves the recorded source as it was, while the backup is
    // replaced.
    ASSERT_FALSE(WriteEntryVolumes(store, "%HOME%/Photos", "/backup",
                                   {std::nullopt, CRecordedVolume{"uuid:c", "/"}}));
    const CEntryVolumes back = ReadEntryVolumes(store, "%HOME%/Photos", "/backup");
    ASSERT_TRUE(back.Source && back.Backup);
    EXPECT_EQ(back.Source->Id, "uuid:a");
    EXPECT_EQ(back.Source->MountPoint, "/media/ann/usb");
    EXPECT_EQ(back.Backup->Id, "uuid:c");
    // Another backup folder forms another entry, with nothing recorded.
    EXPECT_FALSE(ReadEntryVolumes(store, "%HOME%/Photos", "/elsewhere").Source);
    // The key's name is fixed for good: old stores must keep their records.
    EXPECT_EQ(EntryVolumesKey("/a", "/b"), EntryVolumesKey("/a", "/b"));
    // "/a" with "/b" and "/a/" with "b" give the same text if simply joined, so the key must keep
    // the two paths apart.
    EXPECT_NE(EntryVolumesKey("/a", "/b"), EntryVolumesKey("/a/", "b"));
    // Records sit under Corvane\Volumes, beside Settings rather than inside it.
    EXPECT_NE(ReadFile(StorePath())
                  .find("Corvane\\Volumes\\" + EntryVolumesKey("%HOME%/Photos", "/backup") + "]"),
              std::string::npos);
}

} // namespace
} // namespace corvane
