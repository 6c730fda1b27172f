// Test environment implementation; see TestEnv.h.
#include "TestEnv.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <system_error>

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

namespace corvane::test {
namespace {

std::filesystem::path MakeTempDir(const char* prefix) {
    std::string pattern = (std::filesystem::temp_directory_path() / prefix).string() + "XXXXXX";
    if (!mkdtemp(pattern.data()))
        std::abort();
    return pattern;
}

// Points HOME and the XDG folders at a temporary folder before any test runs, so no test can
// read or change the real user's settings, trash or autostart entries.
class HomeEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        Home() = MakeTempDir("corvane-home-");
        setenv("HOME", Home().c_str(), 1);
        setenv("XDG_CONFIG_HOME", (Home() / ".config").c_str(), 1);
        setenv("XDG_DATA_HOME", (Home() / ".local/share").c_str(), 1);
        setenv("XDG_CACHE_HOME", (Home() / ".cache").c_str(), 1);
        setenv("XDG_STATE_HOME", (Home() / ".local/state").c_str(), 1);
        // Nor the machine's installed file types and desktop entries (an installed Corvane).
        setenv("XDG_DATA_DIRS", (Home() / "system-share").c_str(), 1);
        setenv("XDG_CONFIG_DIRS", (Home() / "system-config").c_str(), 1);
        // The single-instance socket lives here: never meet a program that really runs.
        const std::filesystem::path runtime = Home() / "runtime";
        std::filesystem::create_directories(runtime);
        std::filesystem::permissions(runtime, std::filesystem::perms::owner_all);
        setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
        unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");
        // Desktop services (notifications, the keyring) only on buses the tests start.
        unsetenv("DBUS_SESSION_BUS_ADDRESS");
        // Nor the machine's logind, UPower or NetworkManager: a system bus nobody listens on.
        setenv("DBUS_SYSTEM_BUS_ADDRESS",
               ("unix:path=" + (Home() / "no-system-bus").string()).c_str(), 1);
    }
    void TearDown() override {
        std::error_code ec;
        std::filesystem::remove_all(Home(), ec);
    }
    static std::filesystem::path& Home() {
        static std::filesystem::path home;
        return home;
    }
};

} // namespace

const std::filesystem::path& TestHome() { return HomeEnvironment::Home(); }

void InstallHomeEnvironment() {
    // The built program and the source tree, unless the caller named others. ctest's
    // environment property keeps only the first of several variables, so the build says.
    setenv("CORVANE_PROGRAM", CORVANE_TEST_PROGRAM, /*overwrite=*/0);
    setenv("CORVANE_SOURCE_DIR", CORVANE_TEST_SOURCE_DIR, /*overwrite=*/0);
    ::testing::AddGlobalTestEnvironment(new HomeEnvironment);
}

void WriteFile(const std::filesystem::path& path, const std::string& content) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << content;
}

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream buffer;
    buffer << in.rdbuf();
    return buffer.str();
}

int RunAsNobody(const std::string& commandLine) {
    const std::string command =
        "setpriv --reuid=nobody --regid=nogroup --clear-groups -- sh -c '" + commandLine + "'";
    return std::system(command.c_str());
}

bool RunningAsRoot() { return ::geteuid() == 0; }

int RunInUnprivilegedChild(const std::function<int()>& body) {
    const pid_t child = ::fork();
    if (child < 0)
        return -1;
    if (child == 0) {
        if (RunningAsRoot() &&
            (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0))
            ::_exit(255);
        ::_exit(body() & 0xFF);
    }
    int status = 0;
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status) == 255 ? -1 : WEXITSTATUS(status);
}

ScopedEnvironment::~ScopedEnvironment() {
    for (auto it = Saved.rbegin(); it != Saved.rend(); ++it) {
        if (it->second)
            setenv(it->first.c_str(), it->second->c_str(), 1);
        else
            unsetenv(it->first.c_str());
    }
}

void ScopedEnvironment::Set(const char* name, const char* value) {
    const char* old = std::getenv(name);
    Saved.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
    if (value)
        setenv(name, value, 1);
    else
        unsetenv(name);
}

void TempDirTest::SetUp() {
    Dir = MakeTempDir("corvane-test-");
}

void TempDirTest::TearDown() {
    std::error_code ec;
    std::filesystem::permissions(Dir, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(Dir, ec);
}

std::string TempDirTest::S(const std::string& relative, bool folder) const {
    std::string text = P(relative).string();
    if (folder && (text.empty() || text.back() != '/'))
        text += '/';
    return text;
}

} // namespace corvane::test
