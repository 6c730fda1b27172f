// SettingValue: one field of the settings record that worker threads may read while the
// window thread assigns it. Numbers and flags are atomics, texts sit behind a small mutex;
// both copy and assign like the plain value.
#pragma once

#include <atomic>
#include <mutex>
#include <string>

namespace corvane {

template <class T> class SettingValue {
  public:
    SettingValue(T value = T{}) : Value(value) {}
    SettingValue(const SettingValue& other) : Value(other.Get()) {}
    SettingValue& operator=(const SettingValue& other) {
        Set(other.Get());
        return *this;
    }
    SettingValue& operator=(T value) {
        Set(value);
        return *this;
    }
    operator T() const { return Get(); }

    T Get() const { return Value.load(); }
    void Set(T value) { Value.store(value); }

  private:
    std::atomic<T> Value;
};

template <> class SettingValue<std::string> {
  public:
    SettingValue() = default;
    SettingValue(std::string value) : Value(std::move(value)) {}
    SettingValue(const char* value) : Value(value) {}
    SettingValue(const SettingValue& other) : Value(other.Get()) {}
    SettingValue& operator=(const SettingValue& other) {
        if (this != &other)
            Set(other.Get());
        return *this;
    }
    SettingValue& operator=(std::string value) {
        Set(std::move(value));
        return *this;
    }
    SettingValue& operator=(const char* value) {
        Set(value);
        return *this;
    }
    operator std::string() const { return Get(); }

    // A copy of the text.
    std::string Get() const {
        std::lock_guard lock(Guard);
        return Value;
    }
    void Set(std::string value) {
        std::lock_guard lock(Guard);
        Value = std::move(value);
    }

  private:
    mutable std::mutex Guard;
    std::string Value;
};

} // namespace corvane
