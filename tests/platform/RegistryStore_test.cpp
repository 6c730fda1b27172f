// Tests of the registry store file: private modes, damaged files kept aside, no lost changes
// between concurrent writers.
#include "platform/RegistryStore.h"

#include "support/TestEnv.h"

#include <sys/fsuid.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <thread>

namespace corvane {
namespace {

constexpr const char* kKey = "HKEY_CURRENT_USER\\Software\\Test";

using test::ReadFile;
using test::WriteFile;

class RegistryStoreTest : public test::TempDirTest {
  protected:
    RegistryStore Store() const { return RegistryStore(P("config/Marrowfield/Corvane.reg")); }

    // Adds one to the DWORD "Count" under the lock.
    static void Increment(const RegistryStore& store) {
        store.Change([](RegistryTree& tree) {
            RegistryKeyNode& key = tree.CreateKey(kKey);
            const RegistryValue* value = RegistryTree::FindValue(key, "Count");
            uint32_t count = value ? static_cast<unsigned char>(value->Data[0]) |
                                         static_cast<unsigned char>(value->Data[1]) << 8
                                   : 0;
            ++count;
            RegistryTree::SetValue(
                key, "Count", kRegDword,
                std::string{static_cast<char>(count & 0xFF), static_cast<char>(count >> 8), 0, 0});
            return true;
        });
    }

    static uint32_t Count(const RegistryStore& store) {
        RegistryTree tree = store.Read();
        const RegistryKeyNode* key = tree.FindKey(kKey);
        const RegistryValue* value = key ? RegistryTree::FindValue(*key, "Count") : nullptr;
        return value ? static_cast<unsigned char>(value->Data[0]) |
                           static_cast<unsigned char>(value->Data[1]) << 8
                     : 0;
    }
};

TEST_F(RegistryStoreTest, ChangesAreWrittenPrivatelyAndReadBack) {
    RegistryStore store = Store();
    EXPECT_TRUE(store.Read().Keys().empty()); // no file yet
    ASSERT_FALSE(store.Change([](RegistryTree& tree) {
        RegistryTree::SetValue(tree.CreateKey(kKey), "Name", kRegSz, std::string("v\0", 2));
        return true;
    }));
    ASSERT_TRUE(store.Read().FindKey(kKey));

    struct stat file {
    }, folder{};
    ASSERT_EQ(::stat(store.Path().c_str(), &file), 0);
    ASSERT_EQ(::stat(store.Path().parent_path().c_str(), &folder), 0);
    EXPECT_EQ(file.st_mode & 07777, 0600u);
    EXPECT_EQ(folder.st_mode & 07777, 0700u);

    // A change that declines leaves the file alone.
    std::string before = ReadFile(store.Path());
    EXPECT_FALSE(store.Change([](RegistryTree& tree) {
        tree.CreateKey("HKEY_CURRENT_USER\\Other");
        return false;
    }));
    EXPECT_EQ(ReadFile(store.Path()), before);
}

// One damaged line costs only itself: the other values stay, the line is kept in a ".bad"
// copy under its key, the store is rewritten, and the damage is told once.
TEST_F(RegistryStoreTest, DamagedLinesAreKeptAsideAndTheRestStays) {
    RegistryStore store = Store();
    RegistryStore::TakeRepairNotices();
    const std::string damaged = "Windows Registry Editor Version 5.00\n\n"
                                "[HKEY_CURRENT_USER\\Software\\Test]\n"
                                "\"Count\"=dword:00000007\n"
                                "\"Broken\"=dword:nonsense\n"
                                "\"Name\"=\"kept\"\n";
    WriteFile(store.Path(), damaged);
    EXPECT_EQ(Count(store), 7u);
    const RegistryTree tree = store.Read();
    ASSERT_TRUE(tree.FindKey(kKey));
    EXPECT_TRUE(RegistryTree::FindValue(*tree.FindKey(kKey), "Name"));
    EXPECT_EQ(ReadFile(store.Path().string() + ".bad"), "Windows Registry Editor Version 5.00\n\n"
                                                        "[HKEY_CURRENT_USER\\Software\\Test]\n"
                                                        "\"Broken\"=dword:nonsense\n");
    EXPECT_EQ(ReadFile(store.Path()).find("Broken"), std::string::npos); // rewritten
    struct stat copy {};
    ASSERT_EQ(::stat((store.Path().string() + ".bad").c_str(), &copy), 0);
    EXPECT_EQ(copy.st_mode & 07777, 0600u);

    std::vector<std::string> notices = RegistryStore::TakeRepairNotices();
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_NE(notices[0].find("1 damaged line (line 5: bad dword)"), std::string::npos)
        << notices[0];
    EXPECT_NE(notices[0].find(store.Path().string() + ".bad"), std::string::npos);
    Increment(store);
    EXPECT_EQ(Count(store), 8u);
    EXPECT_TRUE(RegistryTree::FindValue(*store.Read().FindKey(kKey), "Name"));
    EXPECT_TRUE(RegistryStore::TakeRepairNotices().empty());

    // A later damage does not replace the first copy kept aside.
    WriteFile(store.Path(), "not a registry file\n");
    EXPECT_TRUE(store.Read().Keys().empty());
    EXPECT_EQ(ReadFile(store.Path().string() + ".2.bad"),
              "Windows Registry Editor Version 5.00\n\nnot a registry file\n");
    EXPECT_EQ(RegistryStore::TakeRepairNotices().size(), 1u);
}

// Where no copy can be written the store is not rewritten: readers get what it holds, and
// changes are refused rather than losing the damaged lines.
TEST_F(RegistryStoreTest, ADamagedStoreThatCannotBeRepairedIsKeptWhole) {
    RegistryStore store = Store();
    RegistryStore::TakeRepairNotices();
    const std::string damaged = "Windows Registry Editor Version 5.00\n\n"
                                "[HKEY_CURRENT_USER\\Software\\Test]\n"
                                "\"Count\"=dword:00000002\n"
                                "\"Broken\"=\n";
    WriteFile(store.Path(), damaged);
    std::filesystem::create_directories(store.Path().string() + ".bad"); // in the way
    for (int n = 2; n < 1000; ++n)
        std::filesystem::create_directories(store.Path().string() + "." + std::to_string(n) +
                                            ".bad");
    EXPECT_EQ(Count(store), 2u);
    EXPECT_TRUE(store.Change([](RegistryTree&) { return true; }));
    EXPECT_EQ(ReadFile(store.Path()), damaged);
    // Told once, however often it is read.
    EXPECT_EQ(Count(store), 2u);
    EXPECT_EQ(RegistryStore::TakeRepairNotices().size(), 1u);
}

TEST_F(RegistryStoreTest, StoreThatCannotBeReadIsNotReplaced) {
    RegistryStore store = Store();
    std::filesystem::create_directories(store.Path()); // reading it fails with EISDIR
    std::error_code error;
    store.Read(&error);
    EXPECT_TRUE(error);
    EXPECT_TRUE(store.Change([](RegistryTree& tree) {
        tree.CreateKey(kKey);
        return true;
    }));
    EXPECT_TRUE(std::filesystem::is_directory(store.Path()));
}

TEST_F(RegistryStoreTest, ConcurrentWritersLoseNoChange) {
    constexpr int kRounds = 40;
    RegistryStore store = Store();
    std::vector<pid_t> children;
    for (int child = 0; child < 2; ++child) {
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            for (int i = 0; i < kRounds; ++i)
                Increment(store);
            _exit(0);
        }
        children.push_back(pid);
    }
    std::vector<std::thread> threads;
    for (int thread = 0; thread < 2; ++thread)
        threads.emplace_back([&] {
            for (int i = 0; i < kRounds; ++i)
                Increment(store);
        });
    for (std::thread& thread : threads)
        thread.join();
    for (pid_t pid : children) {
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    EXPECT_EQ(Count(store), 4u * kRounds);
}

// The store lives only where the user's own configuration folder is: never in a shared
// place such as /tmp, and never relative to the working folder.
struct ConfigHomeCase {
    const char* Name;
    const char* Xdg;      // nullptr: unset
    const char* Home;     // nullptr: unset; "@" the test's folder
    const char* Expected; // below the test's folder, or "" for no store
};

// The case as its ctest name shows it (instead of a dump of its bytes).
void PrintTo(const ConfigHomeCase& c, std::ostream* os) {
    *os << c.Name;
}

class UserStorePathTest : public RegistryStoreTest,
                          public ::testing::WithParamInterface<ConfigHomeCase> {};

TEST_P(UserStorePathTest, NeedsAUsableConfigFolder) {
    const ConfigHomeCase& c = GetParam();
    const std::string home = c.Home && std::string(c.Home) == "@" ? Dir.string() : "";
    test::ScopedEnvironment environment;
    environment.Set("XDG_CONFIG_HOME",
                    c.Xdg ? (std::string(c.Xdg) == "@" ? P("xdg").c_str() : c.Xdg) : nullptr);
    environment.Set("HOME", c.Home ? (home.empty() ? c.Home : home.c_str()) : nullptr);
    const std::filesystem::path path = RegistryStore::UserStorePath();
    if (*c.Expected == '\0') {
        EXPECT_TRUE(path.empty()) << path;
        return;
    }
    EXPECT_EQ(path, P(c.Expected));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UserStorePathTest,
    ::testing::Values(ConfigHomeCase{"XdgConfigHome", "@", nullptr, "xdg/Marrowfield/Corvane.reg"},
                      ConfigHomeCase{"Home", nullptr, "@", ".config/Marrowfield/Corvane.reg"},
                      ConfigHomeCase{"RelativeXdgFallsBackToHome", "cfg", "@",
                                     ".config/Marrowfield/Corvane.reg"},
                      ConfigHomeCase{"Neither", nullptr, nullptr, ""},
                      ConfigHomeCase{"EmptyHome", "", "", ""},
                      ConfigHomeCase{"RelativeHome", nullptr, "home", ""},
                      ConfigHomeCase{"MissingHome", nullptr, "/nonexistent-corvane-home", ""}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(RegistryStoreTest, StoreWithoutAFolderRefusesAndWritesNothing) {
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(Dir); // a relative path would land here
    const RegistryStore store{std::filesystem::path()};
    std::error_code error;
    store.Read(&error);
    EXPECT_EQ(error, StoreError::NoConfigFolder);
    EXPECT_EQ(store.Change([](RegistryTree& tree) {
        tree.CreateKey(kKey);
        return true;
    }),
              StoreError::NoConfigFolder);
    EXPECT_EQ(error.message(), "neither XDG_CONFIG_HOME nor HOME names a folder for the settings");
    EXPECT_TRUE(std::filesystem::is_empty(Dir));
    std::filesystem::current_path(before);
}

TEST_F(RegistryStoreTest, OwnFolderIsClosedToOthers) {
    RegistryStore store = Store();
    Increment(store);
    const std::filesystem::path folder = store.Path().parent_path();
    struct stat info {};
    for (const bool reading : {true, false}) {
        ASSERT_EQ(::chmod(folder.c_str(), 0755), 0);
        if (reading)
            EXPECT_EQ(Count(store), 1u);
        else
            Increment(store);
        ASSERT_EQ(::stat(folder.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 07777, 0700u) << (reading ? "read" : "change");
    }
    EXPECT_EQ(Count(store), 2u);
}

TEST_F(RegistryStoreTest, AnotherUsersFolderIsRefused) {
    CORVANE_SKIP_UNLESS_ROOT("gives the store's folder to another user (chown)");
    RegistryStore store = Store();
    Increment(store);
    const std::filesystem::path folder = store.Path().parent_path();
    ASSERT_EQ(::chmod(folder.c_str(), 0755), 0);
    ASSERT_EQ(::chown(folder.c_str(), 65534, 65534), 0);
    const std::string before = ReadFile(store.Path());

    std::error_code error;
    EXPECT_TRUE(store.Read(&error).Keys().empty()); // its content is not taken either
    EXPECT_EQ(error, StoreError::ForeignFolder);
    EXPECT_EQ(store.Change([](RegistryTree&) { return true; }), StoreError::ForeignFolder);
    EXPECT_EQ(ReadFile(store.Path()), before);
    struct stat info {};
    ASSERT_EQ(::stat(folder.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0755u); // not ours to change
}

TEST_F(RegistryStoreTest, StickyFolderIsNotClosed) {
    ASSERT_EQ(::chmod(Dir.c_str(), 01777), 0);
    const RegistryStore store(P("Corvane.reg"));
    EXPECT_EQ(store.Change([](RegistryTree&) { return true; }), StoreError::SharedFolder);
    struct stat info {};
    ASSERT_EQ(::stat(Dir.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 01777u);
    EXPECT_FALSE(std::filesystem::exists(store.Path()));
}

// The folder is the user's but its mode cannot be changed: the store is not used open.
TEST_F(RegistryStoreTest, FailedChmodOfTheFolderIsAnError) {
    CORVANE_SKIP_UNLESS_ROOT("changes its file-system user (setfsuid)");
    RegistryStore store = Store();
    Increment(store);
    const std::filesystem::path folder = store.Path().parent_path();
    ASSERT_EQ(::chmod(folder.c_str(), 0755), 0);
    for (const std::filesystem::path& above : {Dir, P("config")}) // "nobody" may look in
        ASSERT_EQ(::chmod(above.c_str(), 0711), 0);
    // The child keeps uid 0, so the folder counts as its own, but its file-system uid is
    // "nobody" (which drops the right to change others' modes), so chmod fails with EPERM.
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        ::setfsgid(65534);
        ::setfsuid(65534);
        const std::error_code error = store.Change([](RegistryTree&) { return true; });
        _exit(error == std::errc::operation_not_permitted ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    struct stat info {};
    ASSERT_EQ(::stat(folder.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0755u);
}

} // namespace
} // namespace corvane
