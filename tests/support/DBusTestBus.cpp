// The private test bus and its services; see DBusTestBus.h.
#include "DBusTestBus.h"

#include "TestEnv.h"

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// Children started by RunQuiet get this environment unchanged, while Spawn copies it and then adds
// the bus address and the caller's extra entries.
extern char** environ;

namespace corvane::test {
namespace {

// Bounds both the wait for the bus socket and the wait for a name owner; at 50 ms a poll that is
// up to 300 checks before giving up.
constexpr auto kStartWait = std::chrono::seconds(15);
constexpr auto kPoll = std::chrono::milliseconds(50);

// Debian's python with its dbusmock, not whichever python3 the PATH finds first.
constexpr const char* kPython = "/usr/bin/python3";

// Builds the null-terminated pointer array that posix_spawn wants for argv or envp. The pointers
// point into `texts`, so that vector must outlive the spawn and must not grow meanwhile.
std::vector<char*> Pointers(std::vector<std::string>& texts) {
    std::vector<char*> pointers;
    for (std::string& text : texts)
        pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

// Runs a command with stdout and stderr thrown away and waits for it. Returns its exit status, or
// -1 when it could not be spawned or died by a signal. posix_spawn does not search PATH, so
// argv[0] must be a full path.
int RunQuiet(std::vector<std::string> argv) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::vector<char*> args = Pointers(argv);
    pid_t child = 0;
    const int error = posix_spawn(&child, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error)
        return -1;
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace

// Writes a session-bus config whose only listen address is the socket `bus` in the folder, starts
// dbus-daemon on it, then waits for the socket to appear. Address is set only on success, so
// Started() stays false when the daemon could not be spawned or never listened.
TestBus::TestBus(std::filesystem::path folder) : Folder(std::move(folder)) {
    std::filesystem::create_directories(Folder);
    const std::filesystem::path socket = Folder / "bus";
    WriteFile(Folder / "bus.conf",
              "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
              " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
              "<busconfig><type>session</type><listen>unix:path=" +
                  socket.string() +
                  "</listen><auth>EXTERNAL</auth>\n"
                  "<policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>"
                  "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>\n");
    const std::string config = "--config-file=" + (Folder / "bus.conf").string();
    // Address is still empty here, so Spawn adds no DBUS_SESSION_BUS_ADDRESS, and the daemon
    // becomes the first entry of Children.
    if (Spawn({"/usr/bin/dbus-daemon", config, "--nofork", "--nopidfile"}, {}, {},
              Folder / "daemon.log") <= 0)
        return;
    const auto until = std::chrono::steady_clock::now() + kStartWait;
    while (!std::filesystem::exists(socket) && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(kPoll);
    // Checked again because the loop also ends when the 15 seconds run out.
    if (std::filesystem::exists(socket))
        Address = "unix:path=" + socket.string();
}

TestBus::~TestBus() {
    // The services first, the bus last, each waited for so nothing outlives the test.
    for (auto it = Children.rbegin(); it != Children.rend(); ++it) {
        // Reverse order kills the services before the daemon they are connected to; waitpid reaps
        // each one so no zombie is left behind.
        kill(*it, SIGTERM);
        int status = 0;
        waitpid(*it, &status, 0);
    }
}

// Starts a child with stdin fed from `input` (if non-empty), stdout and stderr appended to
// `output` (or /dev/null), and the environment inherited, plus the bus address and `environment`.
// Its pid is recorded so the destructor ends it.
pid_t TestBus::Spawn(const std::vector<std::string>& argv,
                     const std::vector<std::string>& environment, const std::string& input,
                     const std::filesystem::path& output) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    int pipeEnds[2] = {-1, -1};
    if (!input.empty() && pipe(pipeEnds) == 0) {
        posix_spawn_file_actions_adddup2(&actions, pipeEnds[0], 0);
        // The child must not keep the write end, or it would never see end of file on stdin.
        posix_spawn_file_actions_addclose(&actions, pipeEnds[1]);
    }
    const std::string log = output.empty() ? std::string("/dev/null") : output.string();
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    // Makes stderr share the log file just opened on descriptor 1.
    posix_spawn_file_actions_adddup2(&actions, 1, 2);

    std::vector<std::string> env;
    for (char** each = environ; *each; ++each)
        env.emplace_back(*each);
    if (!Address.empty())
        env.push_back("DBUS_SESSION_BUS_ADDRESS=" + Address);
    env.insert(env.end(), environment.begin(), environment.end()); // later entries win
    std::vector<std::string> args = argv;
    std::vector<char*> argPointers = Pointers(args);
    std::vector<char*> envPointers = Pointers(env);
    pid_t child = 0;
    const int error = posix_spawn(&child, argPointers[0], &actions, nullptr, argPointers.data(),
                                  envPointers.data());
    posix_spawn_file_actions_destroy(&actions);
    // The parent drops its read end, writes the whole input at once, and closes the write end so
    // the child reads end of file after the text.
    if (pipeEnds[0] >= 0) {
        close(pipeEnds[0]);
        if (!error) {
            [[maybe_unused]] ssize_t written = write(pipeEnds[1], input.data(), input.size());
        }
        close(pipeEnds[1]);
    }
    // Checked only after the pipe is closed, so a failed spawn leaks no descriptors.
    if (error)
        return -1;
    Children.push_back(child);
    return child;
}

// GetNameOwner answers with an error when nobody owns the name, which makes dbus-send exit
// non-zero.
bool TestBus::HasOwner(const std::string& busName) const {
    return RunQuiet({"/usr/bin/dbus-send", "--bus=" + Address, "--print-reply",
                     "--dest=org.freedesktop.DBus", "/org/freedesktop/DBus",
                     "org.freedesktop.DBus.GetNameOwner", "string:" + busName}) == 0;
}

bool TestBus::WaitForOwner(const std::string& busName) {
    const auto until = std::chrono::steady_clock::now() + kStartWait;
    while (std::chrono::steady_clock::now() < until) {
        if (HasOwner(busName))
            return true;
        std::this_thread::sleep_for(kPoll);
    }
    return false;
}

// A spawned process has not yet registered its name, so success means the template owns `busName`
// within 15 seconds.
bool TestBus::StartMockTemplate(const std::string& templateName, const std::string& busName,
                                bool asSystemBus) {
    if (!Started())
        return false;
    std::vector<std::string> argv = {kPython,
                                     "-m",
                                     "dbusmock",
                                     "--template",
                                     templateName,
                                     "-l",
                                     (Folder / "mock-calls.log").string()};
    std::vector<std::string> environment;
    // `--system` makes dbusmock connect to the system bus, and the variable points that at this
    // same bus, so the mock still appears here.
    if (asSystemBus) {
        argv.push_back("--system");
        environment.push_back("DBUS_SYSTEM_BUS_ADDRESS=" + Address);
    }
    if (Spawn(argv, environment, {}, Folder / "mock.log") <= 0)
        return false;
    return WaitForOwner(busName);
}

// Concatenates each log that exists, under its file name; the error_code overload keeps a missing
// folder from throwing.
std::string TestBus::Logs() const {
    std::string text;
    for (const char* name : {"daemon.log", "mock.log", "keyring.log"}) {
        std::error_code error;
        if (std::filesystem::exists(Folder / name, error))
            text += std::string(name) + ":\n" + ReadFile(Folder / name);
    }
    return text;
}

std::string TestBus::MockCalls() const {
    std::error_code error;
    if (!std::filesystem::exists(Folder / "mock-calls.log", error))
        return {};
    return ReadFile(Folder / "mock-calls.log");
}

// Each text in `arguments` is passed as its own gdbus argument after the method name. The result
// is true only when gdbus exits with 0.
bool TestBus::CallMock(const std::string& busName, const std::string& path,
                       const std::string& method, const std::vector<std::string>& arguments) {
    // gdbus, since its GVariant text can give the variant arrays the control methods take.
    std::vector<std::string> argv = {"/usr/bin/gdbus", "call",
                                     "--address",      Address,
                                     "--dest",         busName,
                                     "--object-path",  path,
                                     "--method",       "org.freedesktop.DBus.Mock." + method};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return RunQuiet(argv) == 0;
}

// HOME and XDG_DATA_HOME keep the keyring files under `home`, and XDG_RUNTIME_DIR puts the
// daemon's runtime files in the bus folder. The password goes to stdin through Spawn's pipe.
bool TestBus::StartKeyring(const std::filesystem::path& home) {
    if (!Started())
        return false;
    std::filesystem::create_directories(home / ".local/share");
    const std::vector<std::string> environment = {
        "HOME=" + home.string(), "XDG_DATA_HOME=" + (home / ".local/share").string(),
        "XDG_RUNTIME_DIR=" + Folder.string()};
    if (Spawn({"/usr/bin/gnome-keyring-daemon", "--unlock", "--foreground", "--components=secrets"},
              environment, "test-keyring-password", Folder / "keyring.log") <= 0)
        return false;
    return WaitForOwner("org.freedesktop.secrets");
}

} // namespace corvane::test
