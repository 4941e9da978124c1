// Kestrum tests - DLL planting: a DLL under the name of one that the system
// loads on demand, placed beside Kestrum.exe, stays unloaded while the lens
// runs, opens its menu and About box and ends.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/test_support.h"

namespace {

// Wine looks beside the program for a DLL it also brings itself only when
// told to prefer a native copy; it reads that per program from this key.
// Windows ignores the key.
const char kWineOverridesKey[] = "Software\\Wine\\AppDefaults\\%s\\DllOverrides";

// Names the system loads after WinMain has begun: uxtheme.dll with the
// first window, menu or dialog.
const char* const kLateLoadedDlls[] = {"uxtheme"};

std::string OverridesKey(const char* program)
{
    char key[128];
    wsprintfA(key, kWineOverridesKey, program);
    return key;
}

void PreferNativeCopy(const char* program, const char* dll)
{
    HKEY key;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, OverridesKey(program).c_str(), 0, nullptr, 0,
                        KEY_SET_VALUE, nullptr, &key, nullptr) != ERROR_SUCCESS)
        return;
    const char order[] = "native,builtin";
    RegSetValueExA(key, dll, 0, REG_SZ, reinterpret_cast<const BYTE*>(order), sizeof order);
    RegCloseKey(key);
}

void ForgetNativeCopy(const char* program, const char* dll)
{
    HKEY key;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, OverridesKey(program).c_str(), 0, KEY_SET_VALUE,
                      &key) != ERROR_SUCCESS)
        return;
    RegDeleteValueA(key, dll);
    RegCloseKey(key);
}

// Runs the search probe in `directory` on `dllFile` and waits for its end.
bool ProbeLoads(const std::string& directory, const std::string& dllFile)
{
    std::string commandLine = "\"" + directory + "search_probe.exe\" " + dllFile;
    StartedProcess probe = {};
    DWORD exitCode = 1;
    return StartProgram(commandLine, directory.c_str(), &probe) && WaitForExit(probe, &exitCode) &&
           exitCode == 0;
}

class DllPlantingTest : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override
    {
        PreferNativeCopy("Kestrum.exe", GetParam());
        PreferNativeCopy("search_probe.exe", GetParam());
        directory = MakeRunDirectory();
        dllFile = std::string(GetParam()) + ".dll";
        marker = directory + dllFile + ".loaded";
        ASSERT_TRUE(PrepareRunDirectory(directory, nullptr));
        ASSERT_TRUE(CopyFileA(WindowsPath(PLANTED_DLL_PATH).c_str(),
                              (directory + dllFile).c_str(), FALSE));
        ASSERT_TRUE(CopyFileA(WindowsPath(SEARCH_PROBE_PATH).c_str(),
                              (directory + "search_probe.exe").c_str(), FALSE));
        ASSERT_TRUE(StartBackdrop(BackdropOptions(), &backdrop));
    }
    void TearDown() override
    {
        EndTestSession();
        ForgetNativeCopy("Kestrum.exe", GetParam());
        ForgetNativeCopy("search_probe.exe", GetParam());
    }

    std::string directory;
    std::string dllFile;
    std::string marker;  // left by the planted DLL when it is loaded
    StartedProcess backdrop = {};
};

TEST_P(DllPlantingTest, PlantedBesideTheLensIsNeverLoaded)
{
    // Without a restricted search the planted copy is what gets loaded;
    // where it is not, the platform is out of this test's reach.
    if (!ProbeLoads(directory, dllFile) || !PathExists(Widened(marker)))
        GTEST_SKIP() << "a planted " << dllFile << " is not loaded here even by default";
    ASSERT_TRUE(DeleteFileA(marker.c_str()));

    StartedProcess lens = {};
    ASSERT_TRUE(StartKestrumIn(directory, &lens));
    ASSERT_TRUE(WaitForPaintedFrame(lens.window));
    HWND box;
    ASSERT_TRUE(OpenAboutBox(lens.window, &box));
    ASSERT_TRUE(WaitForPaintedFrame(box));
    TapKey(VK_ESCAPE);
    ASSERT_TRUE(WaitUntilClosed(box));
    ASSERT_TRUE(WaitUntil([&] { return IsWindowEnabled(lens.window) != FALSE; }));
    ASSERT_TRUE(WaitForPaintedFrame(lens.window));
    // A close request, as the task bar sends it, ends the lens the way Exit does.
    ASSERT_TRUE(PostMessageA(lens.window, WM_CLOSE, 0, 0));
    DWORD exitCode = 1;
    ASSERT_TRUE(WaitForExit(lens, &exitCode));
    EXPECT_EQ(0u, exitCode);

    EXPECT_FALSE(PathExists(Widened(marker))) << dllFile << " was loaded from " << directory;
}

INSTANTIATE_TEST_SUITE_P(LateLoaded, DllPlantingTest, ::testing::ValuesIn(kLateLoadedDlls));

}  // namespace
