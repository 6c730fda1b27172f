// main of every test program: a private HOME and XDG folders before any test runs.
#include "TestEnv.h"

#include <gmock/gmock.h>

int main(int argc, char** argv) {
    ::testing::InitGoogleMock(&argc, argv);
    corvane::test::InstallHomeEnvironment();
    return RUN_ALL_TESTS();
}
