// Turning the computer off after an action, handed over as an object: no test may ever reach
// the real one.
#pragma once

#include <system_error>

namespace corvane {

class CShutdown {
  public:
    virtual ~CShutdown() = default;
    // Asks the system to power off now, forcing applications to close. Returns the error
    // when the request could not be made or was refused.
    virtual std::error_code PowerOff() = 0;
};

// "systemctl poweroff": logind powers off (asking polkit for an ordinary user); on a system
// without logind systemctl falls back to the init system.
class CSystemShutdown final : public CShutdown {
  public:
    std::error_code PowerOff() override;
};

} // namespace corvane
