// Kestrum tests - the main of a real-input test program.
#include "tests/support/xtest_main.h"

#include <gtest/gtest.h>

#include "tests/support/sendinput_input.h"
#include "tests/support/xtest_input.h"

namespace {

// The driver starts at the first input.
class XtestInput : public ::testing::Environment {
public:
    void SetUp() override { UseInputBackend(XtestBackend()); }
    void TearDown() override { UseInputBackend(SendInputBackend()); }
};

}  // namespace

int RunTestsWithXtestInput(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new XtestInput);
    return RUN_ALL_TESTS();
}
