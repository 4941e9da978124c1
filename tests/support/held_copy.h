// Kestrum tests - a change to the screen that the lens's copy does
// not hold yet, for the tests of when the lens copies the screen anew.
#pragma once

#include <string>

#include "lens/geometry.h"
#include "settings/lens_settings.h"
#include "tests/support/processes.h"
#include "tests/support/screen.h"

// Shows the patch `patch` on the backdrop, checks that the lens, moved over
// it to `overPatch`, still magnifies `held` (its copy from before), and moves
// it back to `home`, where its next copy leaves the patch uncovered by the
// lens itself. False, with what went wrong in `failure`.
bool ChangeBackdropUnderAHeldCopy(const StartedProcess& backdrop, HWND lens, const RECT& patch,
                                  LensPoint overPatch, LensPoint home, const ScreenPicture& held,
                                  const LensSettingsRecord& settings, std::string* failure);
