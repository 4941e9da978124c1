// Kestrum tests - the real Kestrum.exe started over the backdrop
// (backdrop.h), in a run directory of its own, and waited on.
#pragma once

#include <windows.h>

#include <string>

#include "settings/lens_settings.h"
#include "tests/support/processes.h"

// Copies Kestrum.exe into `directory` (an ANSI path ending in a backslash)
// and, unless `iniText` is null, writes `iniText` there as "Brelix.ini".
bool PrepareRunDirectory(const std::string& directory, const char* iniText);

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

// Sends Ctrl+C to the foreground lens and waits until it has changed the
// clipboard. The lens takes keys and mouse messages in the order they were
// sent, so everything sent before has been handled when this returns true.
bool WaitForInputHandled();
