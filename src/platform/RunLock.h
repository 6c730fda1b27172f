// One holder at a time for a run: an advisory lock (flock) on a small file in a folder private
// to the user, given up when the holder releases it, exits or dies.
#pragma once

#include <string>

namespace corvane {

class CRunLock {
  public:
    enum class Result {
        Taken,         // this object holds the lock now
        HeldElsewhere, // another process (or another open of the file) holds it
        Unavailable,   // no lock file could be made; nothing is held
    };

    CRunLock() = default;
    ~CRunLock();
    CRunLock(const CRunLock&) = delete;
    CRunLock& operator=(const CRunLock&) = delete;

    // Tries once, without waiting, to take the lock named after `key` in `folder`, which is
    // created (private to the user) when missing. A folder that is a link, belongs to another
    // user or is open to others is refused (Unavailable).
    Result Take(const std::string& folder, const std::string& key);
    void Release();
    bool Held() const { return Descriptor >= 0; }

  private:
    int Descriptor = -1;
};

// Where run locks live: "corvane-runs" in the user's runtime folder (XDG_RUNTIME_DIR, else
// /run/user/<uid> when it exists), else /tmp/corvane-runs-<uid>. Programs started from a desktop,
// a terminal or cron thus meet in the same folder while the user is logged in.
std::string RunLockFolder();

// The lock file's name for `key`: "run-" and 16 hex digits of a fixed hash of the key.
std::string RunLockFileName(const std::string& key);

} // namespace corvane
