// Tests of CRegistryKey: status codes, values, deleting values, keys and trees.
#include "settings/RegistryKey.h"

#include "support/TestEnv.h"

namespace corvane {
namespace {

// Each key works on Corvane.reg in the test's temporary directory. Exists looks up a path below
// HKEY_CURRENT_USER in what Store().Read() returns, so it sees what the keys wrote.
class RegistryKeyTest : public test::TempDirTest {
  protected:
    RegistryStore Store() const { return RegistryStore(P("Corvane.reg")); }
    CRegistryKey Key() const { return CRegistryKey(Store()); }
    bool Exists(const char* subPath) const {
        return Store().Read().KeyExists(std::string("HKEY_CURRENT_USER\\") + subPath);
    }
};

// Open fails on a missing key and leaves it closed. Reads and writes on a closed key return
// kErrorInvalidHandle, and the read leaves the default 7 in its out value.
TEST_F(RegistryKeyTest, OpenCreateAndCloseStatuses) {
    CRegistryKey key = Key();
    EXPECT_EQ(key.Open(HKey::CurrentUser, "Software\\%s\\%s\\Info", kMakerName, kProductName),
              kErrorFileNotFound);
    EXPECT_FALSE(key.IsOpen());
    uint32_t number = 0;
    EXPECT_EQ(key.ReadDword("Version", number, 7), kErrorInvalidHandle);
    EXPECT_EQ(number, 7u);
    EXPECT_EQ(key.WriteDword("Version", 1), kErrorInvalidHandle);

    EXPECT_EQ(key.Create(HKey::CurrentUser, "Software\\%s\\%s\\Info", kMakerName, kProductName),
              kErrorSuccess);
    // The two %s are filled from kMakerName and kProductName, as in printf.
    EXPECT_EQ(key.KeyPath(), "HKEY_CURRENT_USER\\Software\\Marrowfield\\Corvane\\Info");
    EXPECT_EQ(key.Close(), kErrorSuccess);
    // Closing a key that is already closed is an invalid handle.
    EXPECT_EQ(key.Close(), kErrorInvalidHandle);
    // Open matches key names without regard to case.
    EXPECT_EQ(key.Open(HKey::CurrentUser, "software\\MARROWFIELD\\corvane\\info"), kErrorSuccess);
    EXPECT_EQ(key.LastStatus(), kErrorSuccess);
    EXPECT_TRUE(Exists("Software\\Marrowfield")); // ancestors were created
}

TEST_F(RegistryKeyTest, ValuesReadBackWithDefaultsOnEveryError) {
    CRegistryKey key = Key();
    ASSERT_EQ(key.Create(HKey::CurrentUser, "Software\\Test"), kErrorSuccess);
    EXPECT_EQ(key.WriteDword("Count", 0xDEADBEEF), kErrorSuccess);
    EXPECT_EQ(key.WriteString("LastSession", "/home/ann/a \"b\" \\c.cvn"), kErrorSuccess);
    EXPECT_EQ(key.WriteString("", "default"), kErrorSuccess);

    uint32_t number = 0;
    std::string text;
    // Value names match without regard to case, and "" names the default value.
    EXPECT_EQ(key.ReadDword("COUNT", number, 1), kErrorSuccess);
    EXPECT_EQ(number, 0xDEADBEEFu);
    EXPECT_EQ(key.ReadString("lastsession", text, "x"), kErrorSuccess);
    EXPECT_EQ(text, "/home/ann/a \"b\" \\c.cvn");
    EXPECT_EQ(key.ReadString("", text, "x"), kErrorSuccess);
    EXPECT_EQ(text, "default");

    // Every failing read puts the given default into its out value.
    EXPECT_EQ(key.ReadDword("Missing", number, 42), kErrorFileNotFound);
    EXPECT_EQ(number, 42u);
    EXPECT_EQ(key.ReadString("Missing", text, "def"), kErrorFileNotFound);
    EXPECT_EQ(text, "def");
    // A text longer than 4 bytes does not fit a DWORD.
    EXPECT_EQ(key.ReadDword("LastSession", number, 3), kErrorMoreData);
    EXPECT_EQ(number, 3u);
    // The type is not examined: a short text reads as its bytes.
    EXPECT_EQ(key.WriteString("Short", "ab"), kErrorSuccess);
    EXPECT_EQ(key.ReadDword("Short", number, 0), kErrorSuccess);
    // A two-byte value fills the low bytes: 'a' (0x61) is the lowest and 'b' (0x62) the next,
    // giving 0x6261.
    EXPECT_EQ(number, 0x6261u);

    // Several values in one write.
    EXPECT_EQ(key.ChangeValues([](RegistryKeyNode& node) {
        SetStringValue(node, "History0", "a");
        SetStringValue(node, "History1", "");
    }),
              kErrorSuccess);
    EXPECT_EQ(key.ReadString("History0", text, "x"), kErrorSuccess);
    EXPECT_EQ(text, "a");

    // With a read-only AccessMask, writes are denied but reads still succeed.
    key.AccessMask = kKeyRead;
    EXPECT_EQ(key.WriteDword("Count", 1), kErrorAccessDenied);
    EXPECT_EQ(key.ReadDword("Count", number, 0), kErrorSuccess);

    // Another handle's deletion of the key is seen at once.
    CRegistryKey parent = Key();
    ASSERT_EQ(parent.Open(HKey::CurrentUser, "Software"), kErrorSuccess);
    EXPECT_EQ(parent.DeleteTree("Test"), kErrorSuccess);
    // After the other handle deleted the tree, this still-open key reports kErrorKeyDeleted and
    // returns the default 9.
    EXPECT_EQ(key.ReadDword("Count", number, 9), kErrorKeyDeleted);
    EXPECT_EQ(number, 9u);
}

TEST_F(RegistryKeyTest, DeleteValueAlsoDeletesTheSubKeyOfThatName) {
    CRegistryKey key = Key();
    ASSERT_EQ(key.Create(HKey::CurrentUser, "Software\\Run"), kErrorSuccess);
    key.WriteString("Corvane", "\"/usr/bin/corvane\" /i");
    // The value goes; there is no sub-key of that name to delete.
    EXPECT_EQ(key.DeleteValue("Corvane"), kErrorFileNotFound | 0x0F000000);
    std::string text;
    EXPECT_EQ(key.ReadString("Corvane", text, ""), kErrorFileNotFound);
    // With the value already gone, the result is plain kErrorFileNotFound, without those extra
    // bits.
    EXPECT_EQ(key.DeleteValue("Corvane"), kErrorFileNotFound);

    // Value and sub-key of the same name both go.
    CRegistryKey child = Key();
    child.Create(HKey::CurrentUser, "Software\\Run\\Both");
    key.WriteDword("Both", 1);
    EXPECT_EQ(key.DeleteValue("Both"), kErrorSuccess);
    EXPECT_FALSE(Exists("Software\\Run\\Both"));

    // "" deletes the default value and then the key itself, but only with a default value.
    CRegistryKey ext = Key();
    ext.Create(HKey::CurrentUser, "Software\\.cvn");
    // Without a default value, DeleteValue("") fails and the key stays.
    EXPECT_EQ(ext.DeleteValue(""), kErrorFileNotFound);
    EXPECT_TRUE(Exists("Software\\.cvn"));
    ext.WriteString("", "CorvaneFile");
    EXPECT_EQ(ext.DeleteValue(""), kErrorSuccess);
    EXPECT_FALSE(Exists("Software\\.cvn"));
}

TEST_F(RegistryKeyTest, DeleteTreeRemovesEverythingBelowAndNothingElse) {
    CRegistryKey key = Key();
    key.Create(HKey::CurrentUser, "Software\\Classes\\CorvaneFile\\Shell\\open\\command");
    key.WriteString("", "\"/usr/bin/corvane\" \"%1\"");
    key.Create(HKey::CurrentUser, "Software\\Classes\\CorvaneFile\\DefaultIcon");
    key.Create(HKey::CurrentUser, "Software\\Classes\\CorvaneFileOther");

    CRegistryKey classes = Key();
    ASSERT_EQ(classes.Open(HKey::CurrentUser, "Software\\Classes"), kErrorSuccess);
    std::string name;
    // Sub-keys are enumerated by index. Index 2 is past the two sub-keys of Classes, so it returns
    // kErrorNoMoreItems.
    EXPECT_EQ(classes.EnumKey(0, name), kErrorSuccess);
    EXPECT_EQ(name, "CorvaneFile");
    EXPECT_EQ(classes.EnumKey(1, name), kErrorSuccess);
    EXPECT_EQ(name, "CorvaneFileOther");
    EXPECT_EQ(classes.EnumKey(2, name), kErrorNoMoreItems);

    // An empty name is rejected rather than deleting the open key. A missing name is not found,
    // and names match without regard to case.
    EXPECT_EQ(classes.DeleteTree(""), kErrorBadKey);
    EXPECT_EQ(classes.DeleteTree("Missing"), kErrorFileNotFound);
    EXPECT_EQ(classes.DeleteTree("corvanefile"), kErrorSuccess);
    EXPECT_FALSE(Exists("Software\\Classes\\CorvaneFile"));
    EXPECT_FALSE(Exists("Software\\Classes\\CorvaneFile\\Shell\\open\\command"));
    // A sibling whose name only begins with the deleted name is kept.
    EXPECT_TRUE(Exists("Software\\Classes\\CorvaneFileOther"));
}

} // namespace
} // namespace corvane
