// Kestrum tests - the test support: one header for every concern, each in a
// file of its own beside this one. The end-to-end tests start the backdrop
// and the real Kestrum.exe, read the screen and the lens window, send input
// as a user would and read the clipboard. Everything a test started, made,
// opened, hooked or pressed belongs to the test's session (session.h), which
// the test's teardown ends with EndTestSession; should the test process
// die, the processes it started die with it.
//
// A typical test (register it with kestrum_add_gtest ... SERIAL, link
// kestrum_test_support):
//   SetUp:    StartBackdrop(BackdropOptions(), &backdrop);
//   test:     StartKestrum(SettingsText(settings).c_str(), &lens);
//             BringToForeground(lens.window); TapKey('Z', CtrlModifier);
//             settings.zoom = 9;
//             WaitForLensFrame(lens.window, BackdropPicture(BackdropOptions()),
//                              settings).badBlocks == 0
//   TearDown: EndTestSession();
#pragma once

#include "tests/support/backdrop.h"
#include "tests/support/clipboard.h"
#include "tests/support/dpi_aware.h"
#include "tests/support/drag.h"
#include "tests/support/files.h"
#include "tests/support/frames.h"
#include "tests/support/gdi_table.h"
#include "tests/support/held_copy.h"
#include "tests/support/host.h"
#include "tests/support/input.h"
#include "tests/support/lens.h"
#include "tests/support/lens_probe.h"
#include "tests/support/menu.h"
#include "tests/support/object_counts.h"
#include "tests/support/paths.h"
#include "tests/support/process_memory.h"
#include "tests/support/processes.h"
#include "tests/support/run_folders.h"
#include "tests/support/screen.h"
#include "tests/support/screenshots.h"
#include "tests/support/session.h"
#include "tests/support/settings_files.h"
#include "tests/support/surface.h"
#include "tests/support/test_windows.h"
#include "tests/support/wait.h"
#include "tests/support/window_control.h"
#include "tests/support/window_reads.h"
#include "tests/support/workarounds.h"
