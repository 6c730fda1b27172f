// The web service in tests: its CGI program run directly with an environment and a body, and
// the whole service under lighttpd on a free loopback port, stopped again even when a test
// fails or the test program dies.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <sys/types.h>

namespace corvane::test {

std::filesystem::path ServiceCgiProgram();
std::filesystem::path ServiceSourceFolder();

struct CgiRun {
    int ExitStatus = -1;
    int Status = 0;      // from the "Status:" header line
    std::string Headers; // up to the empty line
    std::string Body;
};

// Runs pwxp.cgi with exactly `environment` and `input` on its standard input.
CgiRun RunCgi(const std::map<std::string, std::string>& environment, const std::string& input);

// A loopback port that nothing listened on a moment ago.
int FreeLoopbackPort();

// service/run.sh on a free port with `dataDir`; lighttpd is stopped by Stop or the destructor,
// and by the kernel should this test program die first.
class RunningService {
  public:
    explicit RunningService(const std::filesystem::path& dataDir);
    RunningService(const RunningService&) = delete;
    RunningService& operator=(const RunningService&) = delete;
    ~RunningService() { Stop(); }

    // False (with the reason) when the service did not come up.
    bool Start(std::string& why);
    void Stop();
    // "http://127.0.0.1:PORT"
    std::string Address() const;
    int Port() const { return PortNumber; }

  private:
    bool StartOnce(std::string& why);

    std::filesystem::path DataDir;
    int PortNumber = 0;
    pid_t Pid = -1;
};

} // namespace corvane::test
