// Kestrum - tests of the decimal "R,G,B" colour text.
// Byte order, the ignored top byte, the extremes, and that the text never
// reaches past the 12 bytes its callers are promised to need.
#include "lens/color_text.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Bytes after the 12 that the text may use, which it must leave alone.
constexpr size_t kGuardSize = 8;
constexpr char kGuardByte = '\x5A';

struct Formatted {
    int length;
    char buffer[kColorTextSize + kGuardSize];
};

// Formats into a buffer whose every byte starts as the guard byte.
Formatted Format(uint32_t color)
{
    Formatted f;
    std::memset(f.buffer, kGuardByte, sizeof f.buffer);
    f.length = FormatColorText(color, f.buffer);
    return f;
}

::testing::AssertionResult GuardIntact(const Formatted& f)
{
    for (size_t i = kColorTextSize; i < sizeof f.buffer; ++i) {
        if (f.buffer[i] != kGuardByte)
            return ::testing::AssertionFailure() << "byte " << i << " was written";
    }
    return ::testing::AssertionSuccess();
}

struct ColorCase {
    uint32_t color;
    const char* text;
};

TEST(FormatColorText, RedGreenBlueFromTheLowBytes)
{
    const ColorCase cases[] = {
        {0x00FF8000u, "0,128,255"},
        {0x000000FFu, "255,0,0"},
        {0x0000FF00u, "0,255,0"},
        {0x00FF0000u, "0,0,255"},
        {0x00030201u, "1,2,3"},
        {0x000A6309u, "9,99,10"},
        {0x00000000u, "0,0,0"},
        {0x00FFFFFFu, "255,255,255"},
    };
    for (const ColorCase& c : cases) {
        Formatted f = Format(c.color);
        EXPECT_STREQ(f.buffer, c.text) << std::hex << c.color;
        EXPECT_EQ(f.length, static_cast<int>(std::strlen(c.text)));
        EXPECT_TRUE(GuardIntact(f));
    }
}

TEST(FormatColorText, IgnoresTheTopByte)
{
    for (uint32_t top : {0x01u, 0x7Fu, 0x80u, 0xFFu}) {
        EXPECT_STREQ(Format((top << 24) | 0x00FF8000u).buffer, "0,128,255") << std::hex << top;
        EXPECT_STREQ(Format((top << 24) | 0x00FFFFFFu).buffer, "255,255,255") << std::hex << top;
        EXPECT_STREQ(Format(top << 24).buffer, "0,0,0") << std::hex << top;
    }
}

TEST(FormatColorText, LongestTextFillsTwelveBytesExactly)
{
    Formatted f = Format(0xFFFFFFFFu);
    EXPECT_EQ(f.length, 11);
    EXPECT_EQ(std::memcmp(f.buffer, "255,255,255\0", kColorTextSize), 0);
    EXPECT_TRUE(GuardIntact(f));
}

TEST(FormatColorText, NeverWritesPastTwelveBytes)
{
    for (uint32_t byte = 0; byte <= 0xFF; ++byte) {
        uint32_t color = 0xFF000000u | byte << 16 | (0xFF - byte) << 8 | byte;
        Formatted f = Format(color);
        ASSERT_TRUE(GuardIntact(f)) << std::hex << color;
        ASSERT_LE(f.length, 11);
        ASSERT_EQ(f.buffer[f.length], '\0');
    }
}

}  // namespace
