// Test environment: a private HOME and XDG folders for the whole test program, and a
// temporary-folder fixture with small helpers for building file trees.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace corvane::test {

// Registers the private HOME; called by the test programs' main before the tests run.
void InstallHomeEnvironment();

// The HOME that the test program runs under (a fresh temporary folder).
const std::filesystem::path& TestHome();

// Writes `content` to `path`, creating parent folders.
void WriteFile(const std::filesystem::path& path, const std::string& content);
std::string ReadFile(const std::filesystem::path& path);

// Runs a shell command line as the unprivileged user "nobody" (setpriv), returning its
// exit status; used where a test needs "access denied" while the suite runs as root.
int RunAsNobody(const std::string& commandLine);

// Whether the test program runs as root; tests that need root skip otherwise, saying why.
bool RunningAsRoot();

// Skips the test, with the reason, unless the test program runs as root (tests that run their
// subject as another user or change owners and capabilities).
#define CORVANE_SKIP_UNLESS_ROOT(reason)                                                          \
    do {                                                                                           \
        if (!::corvane::test::RunningAsRoot())                                                     \
            GTEST_SKIP() << "needs root: this test " << (reason);                                  \
    } while (0)

// Runs `body` in a forked child and returns its result (0..255), or -1 when the child could
// not run it. When the test program runs as root the child first becomes the unprivileged
// user "nobody" (uid and gid 65534), so "access denied" is what an ordinary user meets;
// otherwise it runs as the current user.
int RunInUnprivilegedChild(const std::function<int()>& body);

// Sets (or with nullptr unsets) environment variables for one scope, then restores them.
class ScopedEnvironment {
public:
    ScopedEnvironment() = default;
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;
    ~ScopedEnvironment();
    void Set(const char* name, const char* value);

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> Saved;
};

// A fresh temporary folder per test, removed afterwards.
class TempDirTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Path inside the temporary folder.
    std::filesystem::path P(const std::string& relative = {}) const { return Dir / relative; }
    // The same as a text, with a trailing "/" when `folder` is true.
    std::string S(const std::string& relative = {}, bool folder = false) const;

    std::filesystem::path Dir;
};

} // namespace corvane::test
