// Which file system holds a folder, told in a way that survives a reboot, so a run can see
// that a folder now lies on another file system than before (a drive that is not mounted
// leaves its empty mount folder on the file system below it).
#pragma once

#include "platform/Volume.h"

#include <string>
#include <system_error>
#include <vector>

namespace corvane {

struct CFileSystemIdentity {
    // "uuid:<file system UUID>" where the device has one, else "<type>:<source>:<fsid>".
    std::string Id;
    // Where that file system is mounted ("/" for the root file system).
    std::string MountPoint;
    // The folder is that mount point itself.
    bool IsMountRoot = false;
    // The folder exists (else the identity is its nearest existing parent's).
    bool Exists = false;
    // The folder holds no entry (a folder that does not exist holds none).
    bool Empty = false;
    // The mount table's type ("ext4", "vfat", "fuse.fusefat", "fuseblk", "cifs"); for a FUSE
    // block device ("fuseblk": ntfs-3g, exfat-fuse) also the type udev found on the device,
    // when it knows it ("ntfs", "exfat").
    std::string Type;
    std::string DeviceType;

    bool operator==(const CFileSystemIdentity& other) const {
        return Id == other.Id && MountPoint == other.MountPoint;
    }
};

// Where the UUID links of block devices are read; tests point it elsewhere.
struct CIdentitySources {
    CMountSources Mounts;
    std::string UuidLinks = "/dev/disk/by-uuid";
    std::string UdevData = "/run/udev/data"; // b<major>:<minor> files
};

// The identity of the file system holding `folder`; a folder that does not exist yet is
// looked at through its nearest existing parent (Empty is then true). Links are followed.
std::error_code IdentifyFileSystem(const std::string& folder, CFileSystemIdentity& identity,
                                   const CIdentitySources& sources = {});

// Whether `mountPoint` lies strictly below `parent` (both as mount points, "/" included):
// the file system once mounted at `mountPoint` is gone and its folder shows `parent`'s.
bool MountLiesBelow(const std::string& mountPoint, const std::string& parent);

// Writes out everything not yet written of the file systems that hold `paths`, one syncfs per
// file system. Paths that do not exist are looked at through their nearest existing parent.
// Returns the path and error of each file system that could not be written out.
std::vector<std::pair<std::string, std::error_code>>
SyncFileSystemsOf(const std::vector<std::string>& paths);

} // namespace corvane
