// The SMTP password in the desktop's keyring: Debian's gnome-keyring daemon as the real Secret
// Service on a private session bus, and the settings file when there is none.
#include "gui/settings/SettingsSchedulerDlg.h"
#include "platform/PasswordVault.h"
#include "support/DBusTestBus.h"
#include "support/WindowFixture.h"

#include <QLabel>

namespace corvane::test {
namespace {

const char* kFileText = "The password is kept in Corvane's settings file, readable only by you.";
const char* kKeyringText = "The password is kept in the desktop's keyring.";

QString PasswordPlace(const CSettings& settings) {
    gui::CSettingsSchedulerDlg page(settings);
    const auto* label = page.findChild<QLabel*>(QStringLiteral("schedulerPasswordPlace"));
    return label ? label->text() : QStringLiteral("(no label)");
}

bool FileHoldsPassword(const RegistryStore& store) {
    return ReadFile(store.Path()).find("\"SMTPPassword\"") != std::string::npos;
}

// One bus and one keyring daemon for the suite: libsecret and GIO keep their connection to the
// session bus for the whole process.
struct PasswordKeyringTest : WindowFixture {
    static void SetUpTestSuite() {
        Bus = new TestBus(TestHome() / "keyring-bus");
        KeyringUp = Bus->Started() && Bus->StartKeyring(TestHome() / "keyring-home");
    }
    static void TearDownTestSuite() {
        delete Bus;
        Bus = nullptr;
    }
    void SetUp() override {
        ASSERT_TRUE(KeyringUp) << "gnome-keyring did not start\n" << Bus->Logs();
        Environment.Set("DBUS_SESSION_BUS_ADDRESS", Bus->BusAddress().c_str());
        Settings.Vault = SecretServiceVault();
    }
    CSettings Reloaded() {
        CSettings settings(Store);
        settings.Vault = SecretServiceVault();
        settings.Load();
        return settings;
    }

    static inline TestBus* Bus = nullptr;
    static inline bool KeyringUp = false;
    ScopedEnvironment Environment;
};

TEST_F(PasswordKeyringTest, SavedPasswordLivesInTheKeyringUnderServerAndLogin) {
    ASSERT_FALSE(Settings.Load());
    ASSERT_TRUE(Settings.PasswordInVault());
    Settings.SMTPServer = "mail.example.org";
    Settings.SMTPLogin = "ann";
    Settings.SMTPPassword = "s3cret \"pass\"";
    ASSERT_FALSE(Settings.Save());
    EXPECT_FALSE(FileHoldsPassword(Store));

    CSettings reloaded = Reloaded();
    EXPECT_EQ(reloaded.GetSMTPPassword(), "s3cret \"pass\"");
    EXPECT_EQ(PasswordPlace(reloaded), QString::fromUtf8(kKeyringText));
    std::string kept;
    const auto vault = SecretServiceVault();
    ASSERT_EQ(vault->Lookup("mail.example.org:ann", kept), VaultResult::Done);
    EXPECT_EQ(kept, "s3cret \"pass\"");

    // Another server: the old entry goes, so the keyring keeps no stale password.
    reloaded.SMTPServer = "smtp.example.net";
    ASSERT_FALSE(reloaded.Save());
    EXPECT_EQ(vault->Lookup("mail.example.org:ann", kept), VaultResult::NotFound);
    EXPECT_EQ(Reloaded().GetSMTPPassword(), "s3cret \"pass\"");

    // An emptied password leaves nothing behind.
    reloaded.SMTPPassword = "";
    ASSERT_FALSE(reloaded.Save());
    EXPECT_EQ(vault->Lookup("smtp.example.net:ann", kept), VaultResult::NotFound);
    EXPECT_EQ(Reloaded().GetSMTPPassword(), "");
    EXPECT_FALSE(FileHoldsPassword(Store));
}

TEST_F(PasswordKeyringTest, StoredPasswordMovesIntoTheKeyring) {
    {
        CSettings old(Store); // a start without a keyring
        old.SMTPLogin = "bob";
        old.SMTPPassword = "from the file";
        ASSERT_FALSE(old.Save());
    }
    ASSERT_TRUE(FileHoldsPassword(Store));
    ASSERT_FALSE(Settings.Load());
    EXPECT_TRUE(Settings.PasswordMovedToVault());
    EXPECT_EQ(Settings.GetSMTPPassword(), "from the file");
    EXPECT_FALSE(FileHoldsPassword(Store));
    CSettings again = Reloaded();
    EXPECT_FALSE(again.PasswordMovedToVault());
    EXPECT_EQ(again.GetSMTPPassword(), "from the file");
}

TEST_F(PasswordKeyringTest, WithoutKeyringTheSettingsFileKeepsItAndThePageSaysSo) {
    Environment.Set("DBUS_SESSION_BUS_ADDRESS", nullptr); // no session bus at all
    ASSERT_FALSE(Settings.Load());
    EXPECT_FALSE(Settings.PasswordInVault());
    Settings.SMTPPassword = "in the file";
    ASSERT_FALSE(Settings.Save());
    EXPECT_TRUE(FileHoldsPassword(Store));
    EXPECT_EQ(PasswordPlace(Settings), QString::fromUtf8(kFileText));
    CSettings reloaded(Store);
    reloaded.Vault = SecretServiceVault();
    reloaded.Load();
    EXPECT_EQ(reloaded.GetSMTPPassword(), "in the file");
}

} // namespace
} // namespace corvane::test
