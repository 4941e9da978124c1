// Kestrum - validation of values read from the settings file.
#include "settings/settings_rules.h"

#include <cstring>

#include "settings/lens_settings.h"

namespace {

const char kSettingsFileName[] = "\\Brelix.ini";

// The last backslash that is a character of its own, not the second byte of
// a two-byte character.
const char* LastBackslash(const char* path, LeadBytePredicate isLeadByte)
{
    const char* last = nullptr;
    for (const char* p = path; *p != '\0'; ++p) {
        if (isLeadByte != nullptr && isLeadByte(*p) && p[1] != '\0')
            ++p;
        else if (*p == '\\')
            last = p;
    }
    return last;
}

}  // namespace

int32_t ValidatedSize(int32_t size)
{
    if (size < kMinLensSize || size > kMaxLensSize)
        return kBuiltInSettings.size;
    return size;
}

int32_t ZoomWithinSize(int32_t zoom, int32_t size)
{
    if (zoom < 1)
        zoom = 2;
    if (zoom > size)
        zoom = size;
    return zoom;
}

bool SettingsPathBeside(const char* modulePath, LeadBytePredicate isLeadByte, char* out,
                        size_t outSize)
{
    if (outSize == 0)
        return false;
    // Measured before `out` is touched: it may be the very buffer that holds
    // `modulePath`.
    const char* lastBackslash = LastBackslash(modulePath, isLeadByte);
    size_t directoryLength =
        lastBackslash != nullptr ? static_cast<size_t>(lastBackslash - modulePath) : 0;
    if (lastBackslash == nullptr || directoryLength + sizeof kSettingsFileName > outSize) {
        out[0] = '\0';
        return false;
    }
    std::memmove(out, modulePath, directoryLength);
    std::memcpy(out + directoryLength, kSettingsFileName, sizeof kSettingsFileName);
    return true;
}
