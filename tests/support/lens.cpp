// Kestrum tests - the real Kestrum.exe started over the backdrop.
#include "tests/support/lens.h"

#include "tests/support/clipboard.h"
#include "tests/support/files.h"
#include "tests/support/paths.h"
#include "tests/support/run_folders.h"
#include "tests/support/settings_files.h"
#include "tests/support/wait.h"
#include "tests/support/window_control.h"
#include "tests/support/window_reads.h"

namespace {

const char kLensClass[] = "Brelix Window";
const char kLensTitle[] = "Kestrum";

}  // namespace

bool PrepareRunDirectory(const std::string& directory, const char* iniText)
{
    if (!CopyFileA(WindowsPath(KESTRUM_EXE_PATH).c_str(), (directory + "Kestrum.exe").c_str(),
                   FALSE))
        return false;
    return iniText == nullptr || WriteSettingsFile(directory, iniText);
}

bool StartKestrumIn(const std::string& directory, StartedProcess* lens, int showCommand)
{
    std::string commandLine = "\"" + directory + "Kestrum.exe\"";
    return StartProgram(commandLine, directory.c_str(), lens, showCommand) &&
           (lens->window = WaitForWindowOf(*lens, kLensClass, kLensTitle)) != nullptr;
}

bool StartKestrum(const char* iniText, StartedProcess* lens, std::string* directory)
{
    std::string made = MakeRunDirectory();
    if (directory != nullptr)
        *directory = made;
    return PrepareRunDirectory(made, iniText) && StartKestrumIn(made, lens) &&
           WaitForPaintedFrame(lens->window);
}

bool StartLensWithKeyboard(const LensSettingsRecord& settings, StartedProcess* lens,
                           std::string* directory)
{
    return StartKestrum(SettingsText(settings).c_str(), lens, directory) &&
           BringToForeground(lens->window);
}

bool PlaceKestrumIn(const std::wstring& directory)
{
    return CopyFileW(Extended(WideWindowsPath(KESTRUM_EXE_PATH)).c_str(),
                     Extended(Child(directory, L"Kestrum.exe")).c_str(), FALSE) != 0;
}

bool StartKestrumFrom(const std::wstring& directory, const std::wstring& current,
                      StartedProcess* lens)
{
    std::wstring exe = Child(directory, L"Kestrum.exe");
    if (!PathExists(exe) && !PlaceKestrumIn(directory))
        return false;
    if (!StartProgram(exe, L"\"" + exe + L"\"", current, lens))
        return false;
    lens->window = WaitForWindowOf(*lens, kLensClass, kLensTitle);
    return lens->window != nullptr && WaitForPaintedFrame(lens->window);
}

bool WaitForInputHandled()
{
    return TapCopyAndWait(CtrlModifier);
}
