// SIGTERM and SIGINT caught as a request to stop, in a child process of its own: the second
// signal of a kind must still end it.
#include "platform/StopSignals.h"

#include <gtest/gtest.h>

#include <csignal>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace corvane {
namespace {

// Exit codes of the child tell which check failed.
int CatchThenEnd() {
    std::atomic<int> stop{0};
    std::atomic<int> cancel{0};
    if (!CatchStopSignals(stop, &cancel))
        return 10;
    if (DrainStopSignals())
        return 11;
    raise(SIGINT);
    pollfd wake{StopSignalDescriptor(), POLLIN, 0};
    if (stop.load() != 1 || cancel.load() != 1 || poll(&wake, 1, 1000) != 1)
        return 12;
    if (!DrainStopSignals() || DrainStopSignals())
        return 13;
    raise(SIGTERM); // caught once
    if (!DrainStopSignals())
        return 14;
    raise(SIGTERM); // the second ends the process
    return 15;
}

TEST(StopSignalsTest, FirstSignalSetsTheFlagsSecondEnds) {
    const pid_t child = fork();
    if (child == 0)
        _exit(CatchThenEnd());
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "exit code " << WEXITSTATUS(status);
    EXPECT_EQ(WTERMSIG(status), SIGTERM);
}

} // namespace
} // namespace corvane
