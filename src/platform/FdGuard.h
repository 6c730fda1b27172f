// A file descriptor that closes itself when it goes out of scope.
#pragma once

#include <cerrno>
#include <system_error>
#include <utility>

#include <unistd.h>

namespace corvane {

class FdGuard {
  public:
    explicit FdGuard(int fd = -1) : Fd(fd) {}
    ~FdGuard() { Reset(); }
    FdGuard(FdGuard&& other) noexcept : Fd(std::exchange(other.Fd, -1)) {}
    FdGuard& operator=(FdGuard&& other) noexcept {
        if (this != &other)
            Reset(std::exchange(other.Fd, -1));
        return *this;
    }
    FdGuard(const FdGuard&) = delete;
    FdGuard& operator=(const FdGuard&) = delete;

    int Get() const { return Fd; }
    bool Valid() const { return Fd >= 0; }
    void Reset(int fd = -1) {
        if (Fd >= 0)
            ::close(Fd);
        Fd = fd;
    }
    // Gives the descriptor up without closing it.
    int Release() { return std::exchange(Fd, -1); }
    // Closes now and reports a failed close (delayed write errors on network file systems).
    std::error_code Close() {
        const int fd = std::exchange(Fd, -1);
        if (fd >= 0 && ::close(fd) != 0 && errno != EINTR)
            return {errno, std::system_category()};
        return {};
    }

  private:
    int Fd;
};

} // namespace corvane
