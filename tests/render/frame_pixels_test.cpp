// Kestrum tests - the stretch rule of the one-pass frame: which source pixel
// each frame pixel shows when Z does not divide S.
#include "lens/frame_pixels.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Widths of the runs of frame pixels that show the same source pixel.
std::vector<int> BlockWidths(int n, int S)
{
    std::vector<int> widths;
    int previous = -1;
    for (int x = 0; x < S; ++x) {
        int offset = StretchedOffset(x, n, S);
        if (offset != previous)
            widths.push_back(0);
        ++widths.back();
        previous = offset;
    }
    return widths;
}

struct StretchCase {
    int n;
    int S;
    std::vector<int> widths;
};

// The source pixel under each frame pixel's centre; a centre on a border
// (S 7, n 2: pixel 3's centre is 3.5 = 7/2) goes to the lower one.
const StretchCase kStretchCases[] = {
    {2, 7, {4, 3}},
    {3, 10, {3, 4, 3}},
    {3, 16, {5, 6, 5}},
    {7, 160, {23, 23, 23, 22, 23, 23, 23}},
    {20, 160, std::vector<int>(20, 8)},
    {1, 160, {160}},
    {160, 160, std::vector<int>(160, 1)},
};

TEST(StretchedOffset, GivesEachFramePixelTheSourcePixelUnderItsCentre)
{
    for (const StretchCase& c : kStretchCases)
        EXPECT_EQ(c.widths, BlockWidths(c.n, c.S)) << "n " << c.n << ", S " << c.S;
}

TEST(StretchedOffset, StartsAtTheFirstAndEndsAtTheLastSourcePixel)
{
    for (int S = 16; S <= 600; ++S)
        for (int n = 1; n <= S; n += 7) {
            ASSERT_EQ(0, StretchedOffset(0, n, S)) << n << "/" << S;
            ASSERT_EQ(n - 1, StretchedOffset(S - 1, n, S)) << n << "/" << S;
        }
}

TEST(ColorRefOfPixel, SwapsRedAndBlueAndDropsTheTopByte)
{
    EXPECT_EQ(0x00FF8000u, ColorRefOfPixel(0xAB0080FFu));
    EXPECT_EQ(0x000000FFu, ColorRefOfPixel(kRedPixel));
    EXPECT_EQ(0x00C0C0C0u, ColorRefOfPixel(kGridPixel));
}

}  // namespace
