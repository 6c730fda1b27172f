// Tests of the registry store file: private modes, damaged files kept aside, no lost changes
// between concurrent writers.
#include "platform/RegistryStore.h"

#include "support/TestEnv.h"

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

TEST_F(RegistryStoreTest, DamagedStoreIsKeptAsideAndAFreshOneStarts) {
    RegistryStore store = Store();
    WriteFile(store.Path(), "not a registry file\n");
    EXPECT_TRUE(store.Read().Keys().empty());
    EXPECT_EQ(ReadFile(store.Path().string() + ".bad"), "not a registry file\n");
    EXPECT_FALSE(std::filesystem::exists(store.Path()));

    // A second damaged store does not replace the first one kept aside.
    WriteFile(store.Path(), "Windows Registry Editor Version 5.00\n\"v\"=dword:1\n");
    Increment(store);
    EXPECT_EQ(Count(store), 1u);
    EXPECT_EQ(ReadFile(store.Path().string() + ".bad"), "not a registry file\n");
    EXPECT_EQ(ReadFile(store.Path().string() + ".2.bad"),
              "Windows Registry Editor Version 5.00\n\"v\"=dword:1\n");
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

} // namespace
} // namespace corvane
