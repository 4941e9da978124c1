// Kestrum end-to-end tests - a start that the platform refuses: the lens
// window's class cannot be registered, since no room is left for its name
// in the window station's atom table, or the window cannot be created, since
// a hook vetoes it. Kestrum.exe then ends with exit code 0 and no window, and
// the settings file is made all the same, since the settings come first. The
// table and the hook are the whole session's: these tests run alone.
#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include "tests/support/test_support.h"

namespace {

// Takes global atoms until the table refuses one more; the window classes'
// names share that table.
std::vector<ATOM> FillAtomTable()
{
    std::vector<ATOM> atoms;
    for (int i = 0;; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "kestrum-filler-%d", i);
        ATOM atom = GlobalAddAtomA(name);
        if (atom == 0)
            return atoms;
        atoms.push_back(atom);
    }
}

void EmptyAtomTable(std::vector<ATOM>* atoms)
{
    for (ATOM atom : *atoms)
        GlobalDeleteAtom(atom);
    atoms->clear();
}

class StartFailureTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        EmptyAtomTable(&atoms);
        EndTestSession();
    }

    // Starts Kestrum.exe in a fresh directory with no settings file: it must
    // show no window, end with exit code 0 and leave the built-in settings.
    void ExpectRefusedStart()
    {
        std::string directory = MakeRunDirectory();
        ASSERT_TRUE(PrepareRunDirectory(directory, nullptr));
        StartedProcess lens = {};
        EXPECT_FALSE(StartKestrumIn(directory, &lens)) << "a lens window showed";
        ASSERT_NE(nullptr, lens.process);
        DWORD exitCode = 1;
        ASSERT_TRUE(WaitForExit(lens, &exitCode));
        EmptyAtomTable(&atoms);
        EXPECT_EQ(0u, exitCode);
        std::string written;
        ASSERT_TRUE(ReadWholeFile(directory + "Brelix.ini", &written));
        EXPECT_EQ(SettingsText(kBuiltInSettings), written);
    }

    std::vector<ATOM> atoms;
};

TEST_F(StartFailureTest, ClassRegistrationRefusedEndsWithZeroAndTheSettingsFileMade)
{
    atoms = FillAtomTable();
    ASSERT_FALSE(atoms.empty());
    ExpectRefusedStart();
}

TEST_F(StartFailureTest, WindowCreationRefusedEndsWithZeroAndTheSettingsFileMade)
{
    HMODULE library = LoadLibraryA(WindowsPath(KESTRUM_LENS_WINDOW_VETO_DLL).c_str());
    ASSERT_NE(nullptr, library);
    FARPROC hookProc = GetProcAddress(library, "LensWindowVetoHook");
    ASSERT_NE(nullptr, hookProc);
    // Through a function type without arguments: the cast GCC accepts.
    HHOOK hook = SetWindowsHookExA(
        WH_CBT, reinterpret_cast<HOOKPROC>(reinterpret_cast<void (*)()>(hookProc)), library, 0);
    ASSERT_NE(nullptr, hook);
    ExpectRefusedStart();
    UnhookWindowsHookEx(hook);
    FreeLibrary(library);
}

}  // namespace
