// Services for tests: the system's clock and trash unless a test hands in its own, a shutdown
// that never powers anything off, the registry store under the test's HOME and a program path
// that is not this test program.
#pragma once

#include "platform/Services.h"

#include <atomic>
#include <memory>

namespace corvane::test {

inline constexpr const char* TestProgramPath = "/usr/bin/corvane";

// Refuses every request: no test may turn the computer off.
class NoShutdown final : public CShutdown {
  public:
    std::error_code PowerOff() override {
        return std::make_error_code(std::errc::operation_not_permitted);
    }
};

// A clock that stands still until the test moves it.
class FixedClock final : public CClock {
  public:
    explicit FixedClock(std::int64_t now) : Time(now) {}
    std::int64_t Now() const override { return Time.load(); }
    std::int32_t TickCount() const override { return Ticks.load(); }

    std::atomic<std::int64_t> Time;
    std::atomic<std::int32_t> Ticks{0};
};

// A trash that takes nothing: every item stays with `Error`.
class RefusingTrash final : public CTrash {
  public:
    explicit RefusingTrash(std::error_code error) : Error(error) {}
    bool Available() const override { return true; }
    std::unique_ptr<CTrashBatch> StartBatch(const std::string&) override {
        return std::make_unique<Batch>(*this);
    }
    std::atomic<int> Refused{0};

  private:
    struct Batch final : CTrashBatch {
        explicit Batch(RefusingTrash& trash) : Trash(trash) {}
        std::error_code Add(const std::string&) override {
            ++Trash.Refused;
            return Trash.Error;
        }
        RefusingTrash& Trash;
    };
    std::error_code Error;
};

// The services of a test; `clock`, `trash` and `files` replace the system's when given.
CServices TestServices(CClock* clock = nullptr, CTrash* trash = nullptr,
                       FileSystem* files = nullptr);

} // namespace corvane::test
