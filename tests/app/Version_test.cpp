/*
 * Checks that the program's version string has exactly two dots, and that the tests run with a
 * HOME containing "corvane-home-".
 */
#include "platform/Version.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

TEST(Version, IsDottedTriple) {
    const std::string version = corvane::ProgramVersion();
    EXPECT_EQ(2, std::count(version.begin(), version.end(), '.'));
}

TEST(TestEnvironment, HomeIsPrivate) {
    const std::string home = std::getenv("HOME");
    EXPECT_NE(std::string::npos, home.find("corvane-home-"));
}
