// Kestrum - tests of the settings rules: the size and zoom bounds, and the
// settings file's path beside the executable's, within a fixed buffer.
#include "settings/settings_rules.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>

#include "settings/lens_settings.h"

namespace {

TEST(ValidatedSize, OutsideSixteenToSixHundredFallsBackTo160)
{
    struct Case {
        int32_t size, expected;
    };
    const Case cases[] = {
        {15, 160},  {16, 16},   {17, 17},          {160, 160},         {599, 599},
        {600, 600}, {601, 160}, {0, 160},          {-20, 160},         {-16, 160},
        {700, 160}, {10, 160},  {INT32_MIN, 160},  {INT32_MAX, 160},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ValidatedSize(c.size), c.expected) << "size " << c.size;
}

TEST(ZoomWithinSize, BelowOneIsTwoAboveSizeIsSize)
{
    struct Case {
        int32_t zoom, size, expected;
    };
    const Case cases[] = {
        {0, 160, 2},     {-3, 160, 2},     {INT32_MIN, 160, 2}, {1, 160, 1},
        {8, 160, 8},     {160, 160, 160},  {161, 160, 160},     {999, 160, 160},
        {17, 16, 16},    {16, 16, 16},     {300, 160, 160},     {100, 160, 100},
        {INT32_MAX, 600, 600},
        // With a lens of 16 the replacement 2 still fits; the order of the two
        // bounds only matters for a size below 2, which no caller passes.
        {0, 16, 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ZoomWithinSize(c.zoom, c.size), c.expected) << "zoom " << c.zoom << " size " << c.size;
}

// Bytes past the output size that must stay as they were.
constexpr size_t kGuard = 16;
constexpr char kGuardByte = '\x5A';

struct PathResult {
    bool ok;
    std::string text;
    bool guardIntact;
};

// Lead bytes as in code page 936: 0x81 to 0xFE; the second byte of such a
// character may be 0x5C, the code of a backslash.
bool IsDoubleByteLead(char byte)
{
    unsigned char b = static_cast<unsigned char>(byte);
    return b >= 0x81 && b <= 0xFE;
}

// Runs SettingsPathBeside into a buffer of `outSize` bytes followed by guard
// bytes, all preset to the guard byte.
PathResult PathBeside(const std::string& modulePath, size_t outSize,
                      LeadBytePredicate isLeadByte = nullptr)
{
    std::string buffer(outSize + kGuard, kGuardByte);
    PathResult r;
    r.ok = SettingsPathBeside(modulePath.c_str(), isLeadByte, &buffer[0], outSize);
    r.text = outSize > 0 ? std::string(buffer.c_str()) : std::string();
    r.guardIntact = buffer.compare(outSize, kGuard, std::string(kGuard, kGuardByte)) == 0;
    return r;
}

// A directory path of exactly `length` characters, backslash-separated.
std::string DirectoryOfLength(size_t length)
{
    std::string dir = "C:";
    while (dir.size() < length) {
        size_t rest = length - dir.size();
        size_t part = rest - 1 > 50 ? 50 : rest - 1;
        if (part == 0)
            dir += 'd';  // one short: lengthen the last name
        else
            dir += '\\' + std::string(part, 'd');
    }
    return dir;
}

TEST(SettingsPathBeside, ReplacesTheFileName)
{
    struct Case {
        const char* module;
        const char* expected;
    };
    const Case cases[] = {
        {"C:\\Program Files\\Kestrum\\Kestrum.exe", "C:\\Program Files\\Kestrum\\Brelix.ini"},
        {"C:\\Kestrum.exe", "C:\\Brelix.ini"},
        {"C:\\a.b\\c", "C:\\a.b\\Brelix.ini"},
        {"C:\\dir\\", "C:\\dir\\Brelix.ini"},
        {"\\\\server\\share\\k.exe", "\\\\server\\share\\Brelix.ini"},
        {"C:\\one/two\\k.exe", "C:\\one/two\\Brelix.ini"},
        {"C:\\d\\a-much-longer-name-than-the-settings-file.exe", "C:\\d\\Brelix.ini"},
    };
    for (const Case& c : cases) {
        PathResult r = PathBeside(c.module, 260);
        EXPECT_TRUE(r.ok) << c.module;
        EXPECT_EQ(r.text, c.expected);
        EXPECT_TRUE(r.guardIntact);
    }
}

TEST(SettingsPathBeside, RefusesAPathWithoutBackslash)
{
    for (const char* module : {"Kestrum.exe", "", "C:/dir/Kestrum.exe", "C:Kestrum.exe"}) {
        PathResult r = PathBeside(module, 260);
        EXPECT_FALSE(r.ok) << module;
        EXPECT_EQ(r.text, "") << module;
        EXPECT_TRUE(r.guardIntact);
    }
}

TEST(SettingsPathBeside, FitsExactlyOrNotAtAll)
{
    struct Case {
        size_t directoryLength;
        size_t outSize;
        bool fits;
    };
    // The result is the directory, "\Brelix.ini" (11) and its zero.
    const Case cases[] = {
        {248, 260, true},   // 259 characters: the longest that fits
        {249, 260, false},  // one too long
        {250, 260, false},  // two too long
        {8, 20, true},
        {9, 20, false},
        {2, 14, true},
        {2, 13, false},
    };
    for (const Case& c : cases) {
        std::string dir = DirectoryOfLength(c.directoryLength);
        ASSERT_EQ(dir.size(), c.directoryLength);
        PathResult r = PathBeside(dir + "\\k.exe", c.outSize);
        SCOPED_TRACE(::testing::Message() << "directory " << c.directoryLength << " into "
                                          << c.outSize << " bytes");
        EXPECT_EQ(r.ok, c.fits);
        EXPECT_EQ(r.text, c.fits ? dir + "\\Brelix.ini" : "");
        EXPECT_TRUE(r.guardIntact);
    }
}

TEST(SettingsPathBeside, SkipsBackslashBytesInsideDoubleByteCharacters)
{
    struct Case {
        const char* module;
        LeadBytePredicate isLeadByte;
        bool ok;
        const char* expected;
    };
    // "\x81\x5C" and "\x84\x5C" are two characters of code page 936.
    const Case cases[] = {
        {"C:\\d\\p\x81\x5C\x84\x5C.exe", IsDoubleByteLead, true, "C:\\d\\Brelix.ini"},
        {"C:\\\x81\x5C\\p.exe", IsDoubleByteLead, true, "C:\\\x81\x5C\\Brelix.ini"},
        {"\x81\x5C.exe", IsDoubleByteLead, false, ""},
        // A lead byte cut off by the end of the text takes nothing with it.
        {"C:\\d\\p\x81", IsDoubleByteLead, true, "C:\\d\\Brelix.ini"},
        // Without lead bytes every 0x5C byte is a backslash.
        {"C:\\d\\p\x81\x5C.exe", nullptr, true, "C:\\d\\p\x81\\Brelix.ini"},
    };
    for (const Case& c : cases) {
        PathResult r = PathBeside(c.module, 260, c.isLeadByte);
        EXPECT_EQ(r.ok, c.ok) << c.module;
        EXPECT_EQ(r.text, c.expected) << c.module;
        EXPECT_TRUE(r.guardIntact);
    }
}

TEST(SettingsPathBeside, WritesNothingIntoAnEmptyBuffer)
{
    PathResult r = PathBeside("C:\\dir\\k.exe", 0);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.guardIntact);
}

// The path is built in the very buffer GetModuleFileNameA filled.
TEST(SettingsPathBeside, WorksInPlace)
{
    struct Case {
        std::string module;
        bool fits;
        std::string expected;
    };
    std::string deep = DirectoryOfLength(248);
    std::string tooDeep = DirectoryOfLength(249);
    const Case cases[] = {
        {"C:\\dir\\Kestrum.exe", true, "C:\\dir\\Brelix.ini"},
        {"C:\\d\\k", true, "C:\\d\\Brelix.ini"},
        {deep + "\\k.exe", true, deep + "\\Brelix.ini"},
        {tooDeep + "\\k.exe", false, ""},
        {"Kestrum.exe", false, ""},
    };
    for (const Case& c : cases) {
        char buffer[260 + kGuard];
        std::memset(buffer, kGuardByte, sizeof buffer);
        std::memcpy(buffer, c.module.c_str(), c.module.size() + 1);
        EXPECT_EQ(SettingsPathBeside(buffer, nullptr, buffer, 260), c.fits) << c.module;
        EXPECT_EQ(std::string(buffer), c.expected);
        for (size_t i = 260; i < sizeof buffer; ++i)
            ASSERT_EQ(buffer[i], kGuardByte) << "byte " << i;
    }
}

}  // namespace
