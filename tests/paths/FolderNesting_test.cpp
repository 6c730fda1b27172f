// Folder texts made comparable before one is looked for inside another.
#include "paths/FolderNesting.h"

#include <gtest/gtest.h>

namespace corvane {
namespace {

TEST(FolderNestingTest, NormalisePath) {
    const std::pair<const char*, const char*> cases[] = {
        {"/home/ann/", "/home/ann"},
        {"//home//ann", "/home/ann"},
        {"/home/./ann/.", "/home/ann"},
        {"/home/bob/../ann", "/home/ann"},
        {"/../home", "/home"},
        {"/", "/"},
        {"//", "/"},
        {"", ""},
        {"a/../../b", "../b"},
    };
    for (const auto& [path, normal] : cases)
        EXPECT_EQ(NormalisePath(path), normal) << path;
}

} // namespace
} // namespace corvane
