// Entry point of the Qt test suite: one QApplication for every test, on the
// offscreen platform unless another is asked for, prepared as the program
// prepares it (Japanese faces and Qt's Japanese texts).
//
// Started with RIVO_QT_CHILD set, the binary is not a test run but the
// child process of a test that runs the whole program to its end (the end
// of the process really ends it): see end_to_end_test.cpp.
#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>

#include "qt/child_process.h"
#include "ui/qt/qt_app.h"

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    rivo::qt::PrepareApplication(app);
    if (const char* child = std::getenv("RIVO_QT_CHILD")) {
        return rivo::qt::test::RunChild(app, child);
    }
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
