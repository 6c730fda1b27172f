// Watches the mount table for file systems that come: a drive plugged in and mounted, a
// network share mounted. Works from the kernel's mountinfo alone, so it needs no desktop
// service.
#pragma once

#include <string>
#include <vector>

namespace corvane {

class CMountWatch {
  public:
    explicit CMountWatch(std::string mountInfoPath = "/proc/self/mountinfo");
    ~CMountWatch();
    CMountWatch(const CMountWatch&) = delete;
    CMountWatch& operator=(const CMountWatch&) = delete;

    // The mount points that appeared since the last call, without waiting; the first call
    // gives every mount point there is. Empty when the table has not changed or cannot be read.
    std::vector<std::string> NewMounts();

  private:
    std::string Path;
    int File = -1; // kept open: the kernel marks a change on it
    bool First = true;
    std::vector<std::string> Known; // sorted
};

} // namespace corvane
