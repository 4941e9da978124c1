// Kestrum tests - the Windows the test run set up: on 64-bit Windows
// (Wine's WINEARCH win64) the 32-bit Kestrum.exe runs under WoW64, on 32-bit
// Windows natively, so a run meant for one cannot pass on the other.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/test_support.h"

namespace {

bool RunAskedFor64BitWindows()
{
    char arch[16] = "";
    GetEnvironmentVariableA("WINEARCH", arch, sizeof arch);
    return std::string(arch) == "win64";
}

TEST(Windows, KestrumRunsUnderWow64ExactlyOn64BitWindows)
{
    StartedProcess lens = {};
    ASSERT_TRUE(StartKestrum(SettingsText(kBuiltInSettings).c_str(), &lens));
    BOOL wow64 = FALSE;
    ASSERT_TRUE(IsWow64Process(lens.process, &wow64));
    EXPECT_EQ(RunAskedFor64BitWindows(), wow64 != FALSE);
    char folder[MAX_PATH];
    EXPECT_EQ(RunAskedFor64BitWindows(), GetSystemWow64DirectoryA(folder, MAX_PATH) != 0);
    DWORD exitCode = 1;
    EXPECT_TRUE(CloseAndWaitForExit(lens, &exitCode));
    EXPECT_EQ(0u, exitCode);
    EndTestSession();
}

}  // namespace
