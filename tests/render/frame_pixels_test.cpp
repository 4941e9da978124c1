// Kestrum tests - the one-pass frame places the source pixels wherever the
// mapping it is given puts them: a platform whose stretch breaks ties the
// other way, or puts its wider blocks elsewhere, still gets its own pixels.
#include "lens/frame_pixels.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const int kPictureWidth = 64;
const int kPictureHeight = 48;

// Every pixel names its own place, and none is the off-screen grey.
uint32_t PlacePixel(int x, int y)
{
    return static_cast<uint32_t>(y) << 12 | static_cast<uint32_t>(x);
}

std::vector<uint32_t> PlacePicture()
{
    std::vector<uint32_t> bits;
    for (int y = 0; y < kPictureHeight; ++y)
        for (int x = 0; x < kPictureWidth; ++x)
            bits.push_back(PlacePixel(x, y));
    return bits;
}

// Offsets 0, 0, ... 1, 1, ... from the widths of the blocks along one axis.
std::vector<int> OffsetsOf(const std::vector<int>& widths)
{
    std::vector<int> offsets;
    for (size_t block = 0; block < widths.size(); ++block)
        offsets.insert(offsets.end(), widths[block], static_cast<int>(block));
    return offsets;
}

struct MappingCase {
    const char* name;
    int S;
    int Z;
    LensPoint lens;
    std::vector<int> columnWidths;
    std::vector<int> rowWidths;
};

// S 18, Z 4: four source pixels, and frame pixels 4 and 13 have their
// centres on a border between two of them.
const MappingCase kMappingCases[] = {
    {"TiesToTheLowerPixel", 18, 4, {20, 10}, {5, 4, 5, 4}, {5, 4, 5, 4}},
    {"TiesToTheUpperPixel", 18, 4, {20, 10}, {4, 5, 4, 5}, {4, 5, 4, 5}},
    {"AxesBreakTiesApart", 18, 4, {20, 10}, {5, 4, 5, 4}, {4, 5, 4, 5}},
    {"WideBlockFirst", 16, 3, {3, 30}, {4, 3, 3, 3, 3}, {4, 3, 3, 3, 3}},
    {"WideBlockLast", 16, 3, {3, 30}, {3, 3, 3, 3, 4}, {3, 3, 3, 3, 4}},
    // Source columns -2 .. 2 and rows 45 .. 49: part of it off the picture.
    {"OverhangingTheCorner", 16, 3, {-7, 40}, {3, 4, 3, 3, 3}, {3, 3, 4, 3, 3}},
};

struct FollowsMapping : ::testing::TestWithParam<MappingCase> {};

TEST_P(FollowsMapping, ShowsTheSourcePixelTheMappingNamesInEveryFramePixel)
{
    const MappingCase& c = GetParam();
    std::vector<int> columns = OffsetsOf(c.columnWidths);
    std::vector<int> rows = OffsetsOf(c.rowWidths);
    ASSERT_EQ(c.S, static_cast<int>(columns.size()));
    ASSERT_EQ(c.S, static_cast<int>(rows.size()));
    StretchMapping stretch = {};
    for (int i = 0; i < c.S; ++i) {
        stretch.column[i] = columns[i];
        stretch.row[i] = rows[i];
    }
    std::vector<uint32_t> picture = PlacePicture();
    std::vector<uint32_t> frame(static_cast<size_t>(c.S) * c.S, 0xFFFFFFFF);
    LensSettingsRecord settings = {c.S, c.Z, 0, 0, 0, 0, 0};

    uint32_t picked = ComposeFramePixels(frame.data(), {picture.data(), kPictureWidth, kPictureHeight},
                                         c.lens, settings, stretch, nullptr);

    int side = c.S / c.Z;
    int left = c.lens.x + (c.S - side) / 2;
    int top = c.lens.y + (c.S - side) / 2;
    auto expected = [&](int x, int y) {
        int sx = left + columns[x];
        int sy = top + rows[y];
        bool onPicture = sx >= 0 && sy >= 0 && sx < kPictureWidth && sy < kPictureHeight;
        return onPicture ? PlacePixel(sx, sy) : kOffScreenPixel;
    };
    int mismatches = 0;
    std::string report;
    for (int y = 0; y < c.S; ++y)
        for (int x = 0; x < c.S; ++x)
            if (frame[static_cast<size_t>(y) * c.S + x] != expected(x, y) && ++mismatches <= 5)
                report += " (" + std::to_string(x) + "," + std::to_string(y) + ")";
    EXPECT_EQ(0, mismatches) << report;
    EXPECT_EQ(expected(c.S / 2, c.S / 2), picked);
}

INSTANTIATE_TEST_SUITE_P(Mappings, FollowsMapping, ::testing::ValuesIn(kMappingCases),
                         [](const ::testing::TestParamInfo<MappingCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(ColorRefOfPixel, SwapsRedAndBlueAndDropsTheTopByte)
{
    EXPECT_EQ(0x00FF8000u, ColorRefOfPixel(0xAB0080FFu));
    EXPECT_EQ(0x000000FFu, ColorRefOfPixel(kRedPixel));
    EXPECT_EQ(0x00C0C0C0u, ColorRefOfPixel(kGridPixel));
}

}  // namespace
