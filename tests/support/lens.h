// Kestrum tests - the real Kestrum.exe started over the backdrop: a window
// over the whole screen whose picture the tests know pixel for pixel.
#pragma once

#include <windows.h>

#include <string>

#include "settings/lens_settings.h"
#include "tests/programs/backdrop_pattern.h"
#include "tests/support/processes.h"
#include "tests/support/screen.h"

// The backdrop: a window over the whole screen showing BackdropColor, with
// an optional patch of one colour. Start it before the lens: it stays below.
struct BackdropOptions {
    bool patch = false;
    RECT patchRect = {};         // screen coordinates
    COLORREF patchColor = kDefaultPatchColor;
    bool scene = false;          // a picture for the eye instead of the pattern
};

// Starts backdrop.exe and waits until its window is up, in front, and its
// picture on the screen. The tests of one program share the backdrop of
// the default options, but under a window manager (KESTRUM_WINDOW_MANAGER
// set): started once, it is kept past each test and only painted afresh,
// the whole screen then showing its pattern, until a test changes it
// (ShowBackdropPatch); the next start replaces that one.
bool StartBackdrop(const BackdropOptions& options, StartedProcess* backdrop);

// Has the backdrop paint a patch at `rect` in the patch colour it was
// started with (`patchColor`) and waits until the patch's top-left pixel is
// on the screen, so keep that pixel uncovered.
bool ShowBackdropPatch(const StartedProcess& backdrop, const RECT& rect,
                       COLORREF patchColor = kDefaultPatchColor);

// The whole W x H screen as the backdrop paints it, with an optional patch.
ScreenPicture BackdropPicture(const BackdropOptions& options);

// The settings text for a record: section "Setting" and the seven keys.
std::string SettingsText(const LensSettingsRecord& settings);

// `settings` with another zoom.
LensSettingsRecord WithZoom(LensSettingsRecord settings, int32_t zoom);

// Copies Kestrum.exe into `directory` (an ANSI path ending in a backslash)
// and, unless `iniText` is null, writes `iniText` there as "Brelix.ini".
bool PrepareRunDirectory(const std::string& directory, const char* iniText);

// Overwrites the settings file in `directory`; null text deletes it.
bool RewriteSettingsFile(const std::string& directory, const char* iniText);

// Starts `directory`\Kestrum.exe, with the show state `showCommand` (an
// SW_ value) if given, and waits for its lens window (class "Brelix
// Window", title "Kestrum", owned by the new process).
bool StartKestrumIn(const std::string& directory, StartedProcess* lens,
                    int showCommand = kNoShowCommand);

// The usual start: a fresh run directory, the settings file `iniText`
// (null: none), Kestrum.exe started, its window found and its first frame
// painted. `directory` (may be null) receives the run directory.
bool StartKestrum(const char* iniText, StartedProcess* lens, std::string* directory = nullptr);

// The usual start with the settings `settings`, and the lens given the
// keyboard.
bool StartLensWithKeyboard(const LensSettingsRecord& settings, StartedProcess* lens,
                           std::string* directory = nullptr);

// Copies Kestrum.exe into `directory`, a path of any length.
bool PlaceKestrumIn(const std::wstring& directory);

// Starts `directory`\Kestrum.exe, copied there first unless it is there
// already, with `current` as its current directory, and waits for its first
// painted frame.
bool StartKestrumFrom(const std::wstring& directory, const std::wstring& current,
                      StartedProcess* lens);
