// Test entry: starts the windowing system headless (offscreen unless told otherwise) before
// any test runs, and closes it after.
#include <LayoutBox/Application.h>

#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    tk::Application().Initialize(argc, argv);
    const int rc = RUN_ALL_TESTS();
    tk::Application().Finalize();
    return rc;
}
