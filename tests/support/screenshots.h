// Kestrum tests - screenshots kept for the eye when a test fails.
#pragma once

#include <string>

#include "tests/support/screen.h"

// Saves `picture` as a 24-bit BMP named `name` in the folder
// "failure-screenshots" of the working directory (CTest's: the test's build
// folder), made when missing; true with the file's full path in `path`.
bool SaveFailureScreenshot(const ScreenPicture& picture, const std::string& name,
                           std::string* path);
