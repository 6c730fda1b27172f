// A test fixture for windows: a registry store of the test's own (a file in the private test
// HOME, removed first), settings on it, and fresh dialog values, gathered in a window context.
#pragma once

#include "gui/base/WindowContext.h"
#include "settings/Settings.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace corvane::test {

inline RegistryStore FreshStore() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "." + info->name() + ".reg";
    for (char& c : name)
        if (c == '/')
            c = '_';
    const std::filesystem::path file = TestHome() / "stores" / name;
    std::filesystem::create_directories(file.parent_path());
    std::filesystem::remove(file);
    return RegistryStore(file);
}

struct WindowFixture : ::testing::Test {
    RegistryStore Store = FreshStore();
    CSettings Settings{Store};
    gui::CDialogValues Values;
    gui::CWindowContext Context{Store, Settings, Values};
};

} // namespace corvane::test
