// main of the window tests: a private HOME and XDG folders, the offscreen platform unless
// another is asked for, and one QApplication for every test.
#include "support/TestEnv.h"

#include <QApplication>
#include <gmock/gmock.h>

#include <cstdlib>

int main(int argc, char** argv) {
    ::testing::InitGoogleMock(&argc, argv);
    corvane::test::InstallHomeEnvironment();
    setenv("QT_QPA_PLATFORM", "offscreen", /*overwrite=*/0);
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
