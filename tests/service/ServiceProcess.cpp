// Running the web service's programs from tests.
#include "service/ServiceProcess.h"

#include "support/TestEnv.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>
#include <vector>

namespace corvane::test {
namespace {

bool Connects(int port) {
    const int socketFd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (socketFd < 0)
        return false;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool connected =
        ::connect(socketFd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(socketFd);
    return connected;
}

} // namespace

std::filesystem::path ServiceCgiProgram() {
    return CORVANE_SERVICE_CGI;
}

std::filesystem::path ServiceSourceFolder() {
    return CORVANE_SERVICE_SOURCE;
}

// The child gets exactly the given environment, since envp replaces the test's own. It reads the
// body from stdin, its stdout is split into headers and body, and its stderr is discarded.
CgiRun RunCgi(const std::map<std::string, std::string>& environment, const std::string& input) {
    CgiRun run;
    // The body goes through a file: the program may answer without reading all of it.
    char inputPath[] = "/tmp/corvane-cgi-input-XXXXXX";
    // Both temporary files are unlinked right after they are created. They stay usable through
    // their descriptors and disappear when those are closed.
    const int inputFd = ::mkstemp(inputPath);
    char outputPath[] = "/tmp/corvane-cgi-output-XXXXXX";
    const int outputFd = ::mkstemp(outputPath);
    if (inputFd < 0 || outputFd < 0)
        return run;
    ::unlink(inputPath);
    ::unlink(outputPath);
    if (::write(inputFd, input.data(), input.size()) != static_cast<ssize_t>(input.size()))
        return run;
    ::lseek(inputFd, 0, SEEK_SET);

    std::vector<std::string> entries;
    for (const auto& [name, value] : environment)
        entries.push_back(name + "=" + value);
    std::vector<char*> envp;
    // envp points into the strings held by entries, so entries must not change or go away before
    // execve.
    for (std::string& entry : entries)
        envp.push_back(entry.data());
    envp.push_back(nullptr);
    const std::string program = ServiceCgiProgram();

    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(inputFd, 0);
        ::dup2(outputFd, 1);
        const int devNull = ::open("/dev/null", O_WRONLY);
        ::dup2(devNull, 2);
        char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
        ::execve(program.c_str(), argv, envp.data());
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // A child killed by a signal is reported as 128 plus the signal number, for example 139 for
    // signal 11.
    run.ExitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);

    std::string output;
    ::lseek(outputFd, 0, SEEK_SET);
    char buffer[4096];
    ssize_t got = 0;
    while ((got = ::read(outputFd, buffer, sizeof buffer)) > 0)
        output.append(buffer, static_cast<size_t>(got));
    ::close(inputFd);
    ::close(outputFd);

    // The headers end at the first CRLF blank line. Without one, the whole output counts as
    // headers and Body is empty.
    const size_t split = output.find("\r\n\r\n");
    run.Headers = output.substr(0, split);
    run.Body = split == std::string::npos ? "" : output.substr(split + 4);
    // Status is read only from a leading "Status: " header, so "Status: 413 Payload Too Large"
    // gives 413 because atoi stops at the space. Otherwise Status keeps its default.
    if (run.Headers.starts_with("Status: "))
        run.Status = std::atoi(run.Headers.c_str() + 8);
    return run;
}

// Binding to port 0 lets the kernel choose a free port, which getsockname reads back. The socket
// is closed before returning, so the port is free but not reserved. The result is 0 when bind or
// getsockname fails.
int FreeLoopbackPort() {
    const int socketFd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    int port = 0;
    if (::bind(socketFd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::getsockname(socketFd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    ::close(socketFd);
    return port;
}

RunningService::RunningService(const std::filesystem::path& dataDir) : DataDir(dataDir) {}

// StartOnce picks a new port on each of the three attempts.
bool RunningService::Start(std::string& why) {
    // Another program may take the free port first; lighttpd then ends at once: try again.
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (StartOnce(why))
            return true;
    }
    return false;
}

bool RunningService::StartOnce(std::string& why) {
    PortNumber = FreeLoopbackPort();
    const std::string script = ServiceSourceFolder() / "run.sh";
    const std::string port = std::to_string(PortNumber);
    const std::string cgi = ServiceCgiProgram();
    const std::string data = DataDir;
    const std::string log = DataDir / "run.log";
    const std::filesystem::path pidFile = DataDir / "lighttpd.pid";
    std::filesystem::create_directories(DataDir);
    // The old pid file is removed so that one left from a failed attempt cannot be taken for the
    // new server's.
    std::filesystem::remove(pidFile);
    // The parent's pid is taken before the fork so that the child can notice a parent that ended
    // before PR_SET_PDEATHSIG took effect. No signal would ever arrive in that case.
    const pid_t parent = ::getpid();
    Pid = ::fork();
    if (Pid == 0) {
        // lighttpd (run.sh execs it) ends with this test program, however that ends.
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (::getppid() != parent)
            ::_exit(1);
        ::setenv("CORVANE_SERVICE_CGI", cgi.c_str(), 1);
        // Both stdout and stderr go to the log, which is copied into `why` when the start fails.
        const int logFd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(logFd, 1);
        ::dup2(logFd, 2);
        ::execl("/bin/sh", "sh", script.c_str(), port.c_str(), data.c_str(),
                static_cast<char*>(nullptr));
        ::_exit(127);
    }
    if (Pid < 0) {
        why = "fork failed";
        return false;
    }
    // Ours is listening once its pid file names it (written after the port is bound) and the
    // port answers; a connection alone could reach whoever took the port.
    const std::string ownPid = std::to_string(Pid);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline) {
        std::error_code error;
        // The pid file must begin with this child's pid, and the port must also accept a
        // connection.
        if (std::filesystem::exists(pidFile, error) &&
            ReadFile(pidFile).find(ownPid) == 0 && Connects(PortNumber))
            return true;
        int status = 0;
        // With WNOHANG, waitpid returns Pid only once the child has ended. That call also reaps
        // it, and setting Pid to -1 keeps Stop from signalling it.
        if (::waitpid(Pid, &status, WNOHANG) == Pid) {
            Pid = -1;
            why = "the service ended at once: " + ReadFile(log);
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    why = "the service did not listen within 20 s: " + ReadFile(log);
    // This stops the child, which is still running but not listening, before the next attempt or
    // the failure.
    Stop();
    return false;
}

void RunningService::Stop() {
    // Pid is 0 or below when nothing is running. The guard also keeps kill from being given 0 or
    // -1, which would signal whole process groups.
    if (Pid <= 0)
        return;
    ::kill(Pid, SIGTERM);
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // The process gets up to 10 seconds to end after SIGTERM. After that, SIGKILL is sent and a
    // blocking waitpid reaps it.
    while (::waitpid(Pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(Pid, SIGKILL);
            ::waitpid(Pid, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    Pid = -1;
}

std::string RunningService::Address() const {
    // This is the base URL only; callers append a path such as /cgi-bin/pwxp.cgi.
    return "http://127.0.0.1:" + std::to_string(PortNumber);
}

} // namespace corvane::test
