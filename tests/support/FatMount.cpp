// Mounting a vfat image through fusefat for tests.
#include "support/FatMount.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include <unistd.h>

namespace corvane::test {

std::string FatMount::Mount(const std::string& image, const std::string& at) {
    // `command -v` fails if any of the three tools is missing; this is returned as a reason to
    // skip, not as a failure.
    if (std::system("command -v mkfs.vfat fusefat fusermount >/dev/null 2>&1") != 0)
        return "mkfs.vfat, fusefat or fusermount missing (scripts/install-deps.sh)";
    if (::access("/dev/fuse", R_OK | W_OK) != 0)
        return "no usable /dev/fuse on this machine";
    std::filesystem::create_directories(at);
    const std::string make =
        "truncate -s 8M '" + image + "' && mkfs.vfat '" + image + "' >/dev/null 2>&1";
    // Unlike missing tools or a refused mount, a failing mkfs.vfat is reported as a test failure.
    if (std::system(make.c_str()) != 0) {
        ADD_FAILURE() << "mkfs.vfat failed on " << image;
        return "mkfs.vfat failed";
    }
    const std::string mount = "fusefat -o rw+ '" + image + "' '" + at + "' >/dev/null 2>&1";
    if (std::system(mount.c_str()) != 0)
        return "this machine refuses the FUSE mount of a vfat image";
    // Set only after a successful mount, so Unmount does nothing when Mount returned a reason.
    MountedAt = at;
    return {};
}

void FatMount::Unmount() {
    if (MountedAt.empty())
        return;
    // The result is ignored, and MountedAt is cleared anyway, so a second Unmount (or the
    // destructor) does nothing.
    std::system(("fusermount -u '" + MountedAt + "'").c_str());
    MountedAt.clear();
}

} // namespace corvane::test
