// The mount-table watch: mountinfo polled for its change mark, read again only when marked.
#include "platform/MountWatch.h"

#include "platform/Volume.h"

#include <algorithm>
#include <fcntl.h>
#include <iterator>
#include <poll.h>
#include <unistd.h>

namespace corvane {
namespace {

bool ReadWhole(int fd, std::string& text) {
    if (lseek(fd, 0, SEEK_SET) != 0)
        return false;
    text.clear();
    char buffer[16384];
    for (;;) {
        const ssize_t got = read(fd, buffer, sizeof buffer);
        if (got < 0)
            return false;
        if (got == 0)
            return true;
        text.append(buffer, static_cast<std::size_t>(got));
    }
}

} // namespace

CMountWatch::CMountWatch(std::string mountInfoPath) : Path(std::move(mountInfoPath)) {
    File = open(Path.c_str(), O_RDONLY | O_CLOEXEC);
}

CMountWatch::~CMountWatch() {
    if (File >= 0)
        close(File);
}

std::vector<std::string> CMountWatch::NewMounts() {
    if (File < 0)
        return {};
    if (!First) {
        // The kernel flags the file with POLLPRI (and POLLERR) once the table has changed;
        // reading it again clears the flag.
        pollfd watch{File, POLLPRI, 0};
        if (poll(&watch, 1, 0) <= 0 || (watch.revents & (POLLPRI | POLLERR)) == 0)
            return {};
    }
    std::string text;
    if (!ReadWhole(File, text))
        return {};
    First = false;
    std::vector<std::string> now;
    for (CMountEntry& mount : ParseMountInfo(text))
        now.push_back(std::move(mount.MountPoint));
    std::sort(now.begin(), now.end());
    now.erase(std::unique(now.begin(), now.end()), now.end());
    std::vector<std::string> added;
    std::set_difference(now.begin(), now.end(), Known.begin(), Known.end(),
                        std::back_inserter(added));
    Known = std::move(now);
    return added;
}

} // namespace corvane
