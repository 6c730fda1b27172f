// A real vfat file system for tests: an image made by mkfs.vfat and mounted through FUSE
// (fusefat), since kernels here may lack vfat and loop mounts may be refused. It has no
// unnamed temporary files, no hard links, no RENAME_NOREPLACE, 2-second times and ASCII names.
#pragma once

#include <string>

namespace corvane::test {

class FatMount {
  public:
    FatMount() = default;
    FatMount(const FatMount&) = delete;
    FatMount& operator=(const FatMount&) = delete;
    ~FatMount() { Unmount(); }

    // Makes `image` (8 MB) and mounts it at the folder `at` (created). Returns an empty text,
    // or why this machine cannot (for GTEST_SKIP); fails the test when mkfs.vfat fails.
    std::string Mount(const std::string& image, const std::string& at);
    void Unmount();

  private:
    std::string MountedAt;
};

} // namespace corvane::test
