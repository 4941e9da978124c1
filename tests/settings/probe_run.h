// Kestrum tests - the settings probe run from a directory of the test's
// choosing. Paths are UTF-16 and may exceed MAX_PATH.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "settings/lens_settings.h"

// The text's lines without their line breaks, empty lines left out.
std::string JoinedLines(const std::string& text);

// A started probe and the ends of its pipes that the test holds.
struct ProbeRun {
    HANDLE process = nullptr;
    HANDLE input = nullptr;   // written to: one line asks for one ReloadZoom
    HANDLE output = nullptr;  // read from: the probe's standard output
    std::string unread;       // received but not yet taken as a line
};

// What the probe reported after LoadSettings.
struct LoadResult {
    LensSettingsRecord settings;
    std::string settingsPath;
};

// Copies the built probe to `exePath`.
bool CopyProbeTo(const std::wstring& exePath);

// Starts the executable at `exePath`; on failure, `error` holds GetLastError.
bool StartProbe(const std::wstring& exePath, ProbeRun* run, DWORD* error);

// Reads the two lines the probe prints after LoadSettings.
bool ReadLoadResult(ProbeRun* run, LoadResult* result);

// Has the probe run ReloadZoom once and reads the zoom it then holds.
bool ReloadZoomInProbe(ProbeRun* run, int32_t* zoom);

// Ends the probe's input, waits for it to exit (ending it if it will not),
// closes every handle and returns its exit code, or -1 when it had to be
// ended. Does nothing and returns -1 when no probe is running.
int FinishProbe(ProbeRun* run);
