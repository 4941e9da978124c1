// Kestrum tests - the stretch mapping measured from the platform: it must be
// the mapping of the platform's own two-dimensional StretchBlt, pixel for
// pixel, and look like an enlargement that repeats pixels; and where the
// platform cannot stretch, the frame shows no picture at all.
#include "lens/platform_stretch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lens/frame.h"
#include "render_pictures.h"

namespace {

struct StretchCase {
    int S;
    int side;
};

const StretchCase kStretchCases[] = {
    {16, 1},   {16, 5},    {16, 15},   {16, 16},   {17, 2},    {18, 4},    {101, 20},
    {101, 14}, {160, 7},   {160, 22},  {160, 20},  {160, 2},   {160, 159}, {599, 85},
    {600, 7},  {600, 300}, {600, 599}, {600, 600}, {600, 1},
};

// Pixel (x, y) of a picture that names its own place.
uint32_t PlacePixel(int x, int y)
{
    return static_cast<uint32_t>(y) << 12 | static_cast<uint32_t>(x);
}

// The mapping measured in a new S x S frame; false when measuring failed.
bool MeasureInNewFrame(int S, int side, StretchMapping* stretch)
{
    Surface frame = MakeDibSurface(S, S);
    bool measured = MeasurePlatformStretch(frame.dc, frame.bits, S, side, stretch);
    FreeSurface(frame);
    return measured;
}

struct PlatformStretch : ::testing::TestWithParam<StretchCase> {};

TEST_P(PlatformStretch, IsTheMappingOfTheTwoDimensionalStretch)
{
    int S = GetParam().S;
    int side = GetParam().side;
    StretchMapping stretch = {};
    ASSERT_TRUE(MeasureInNewFrame(S, side, &stretch));

    Surface square = MakeDibSurface(side, side);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            square.bits[y * side + x] = PlacePixel(x, y);
    Surface stretched = MakeDibSurface(S, S);
    ASSERT_TRUE(StretchBlt(stretched.dc, 0, 0, S, S, square.dc, 0, 0, side, side, SRCCOPY));
    GdiFlush();
    int mismatches = 0;
    std::string report;
    for (int y = 0; y < S; ++y)
        for (int x = 0; x < S; ++x)
            if ((stretched.bits[y * S + x] & 0x00FFFFFF) !=
                    PlacePixel(stretch.column[x], stretch.row[y]) &&
                ++mismatches <= 5)
                report += " (" + std::to_string(x) + "," + std::to_string(y) + ")";
    EXPECT_EQ(0, mismatches) << report;

    FreeSurface(stretched);
    FreeSurface(square);
}

// What any enlargement by repeated pixels gives: each source pixel once, in
// order, as one block S / side or S / side + 1 wide.
void ExpectRepeatedPixels(const int32_t* offsets, int S, int side, const char* axis)
{
    std::vector<int> widths(side, 0);
    for (int i = 0; i < S; ++i) {
        ASSERT_TRUE(offsets[i] >= 0 && offsets[i] < side) << axis << " " << i;
        if (i > 0) {
            ASSERT_TRUE(offsets[i] == offsets[i - 1] || offsets[i] == offsets[i - 1] + 1)
                << axis << " " << i;
        }
        ++widths[offsets[i]];
    }
    EXPECT_EQ(0, offsets[0]) << axis;
    EXPECT_EQ(side - 1, offsets[S - 1]) << axis;
    for (int block = 0; block < side; ++block)
        EXPECT_TRUE(widths[block] == S / side || widths[block] == S / side + 1)
            << axis << " block " << block << " is " << widths[block] << " wide";
}

TEST_P(PlatformStretch, RepeatsEachSourcePixelInOrder)
{
    int S = GetParam().S;
    int side = GetParam().side;
    StretchMapping stretch = {};
    ASSERT_TRUE(MeasureInNewFrame(S, side, &stretch));
    ExpectRepeatedPixels(stretch.column, S, side, "column");
    ExpectRepeatedPixels(stretch.row, S, side, "row");
}

bool SameMapping(const StretchMapping& a, const StretchMapping& b, int S)
{
    for (int i = 0; i < S; ++i)
        if (a.column[i] != b.column[i] || a.row[i] != b.row[i])
            return false;
    return true;
}

// The mapping kept between frames is the one measured for the same S and
// side, follows a change of either, and is never a failed measurement: a
// frame context in which StretchBlt fails (none at all) gives no mapping
// for a new pair, and the next frame with a context measures again.
TEST(PlatformStretchFor, KeepsOnlyTheLastGoodMeasurementOfTheSamePair)
{
    const StretchCase pairs[] = {{160, 20}, {160, 22}, {101, 20}, {160, 20}};
    for (const StretchCase& pair : pairs) {
        Surface frame = MakeDibSurface(pair.S, pair.S);
        StretchMapping measured = {};
        ASSERT_TRUE(MeasureInNewFrame(pair.S, pair.side, &measured));
        EXPECT_EQ(nullptr, PlatformStretchFor(nullptr, frame.bits, pair.S, pair.side + 1));
        EXPECT_EQ(nullptr, PlatformStretchFor(nullptr, frame.bits, pair.S, pair.side + 1));
        const StretchMapping* kept = PlatformStretchFor(frame.dc, frame.bits, pair.S, pair.side);
        ASSERT_NE(nullptr, kept);
        EXPECT_TRUE(SameMapping(measured, *kept, pair.S)) << pair.S << " " << pair.side;
        // Kept: the same pair is not measured again, not even where it could not be.
        EXPECT_EQ(kept, PlatformStretchFor(nullptr, frame.bits, pair.S, pair.side));
        EXPECT_TRUE(SameMapping(measured, *kept, pair.S)) << pair.S << " " << pair.side;
        FreeSurface(frame);
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, PlatformStretch, ::testing::ValuesIn(kStretchCases),
                         [](const ::testing::TestParamInfo<StretchCase>& info) {
                             return "S" + std::to_string(info.param.S) + "side" +
                                    std::to_string(info.param.side);
                         });

// A context the platform's StretchBlt cannot read from, for real: a metafile
// records drawing and holds no pixels. Without the platform's mapping the
// frame must show and pick the off-screen grey, whatever the frame's memory
// held, rather than a picture placed by a mapping that was never measured.
// S 150 at zoom 10 (a side of 15) is a pair that no other test here has
// measured: a mapping held from an earlier measurement would serve instead.
TEST(FailedStretch, FrameShowsAndPicksTheGreyOnly)
{
    const int S = 150;
    const LensSettingsRecord squareNoOverlays = {S, 10, 0, 0, 0, 0, 0};
    const uint32_t kPictureColor = 0x00336699;
    std::vector<uint32_t> screen(1024 * 768, kPictureColor);
    const PixelPicture source = {screen.data(), 1024, 768};
    std::vector<uint32_t> frameBits(S * S, 0);

    HDC metafile = CreateEnhMetaFileA(nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(nullptr, metafile);
    ASSERT_FALSE(StretchBlt(metafile, 0, 1, S, 1, metafile, 0, 0, 15, 1, SRCCOPY))
        << "the platform stretched from a metafile: this test cannot make the stretch fail";
    COLORREF picked = ComposeFrame(metafile, frameBits.data(), source, {432, 304}, squareNoOverlays);
    DeleteEnhMetaFile(CloseEnhMetaFile(metafile));

    EXPECT_EQ(kOffScreenColor, picked) << ColorName(picked);
    int notGrey = 0;
    for (uint32_t pixel : frameBits)
        notGrey += (pixel & 0x00FFFFFF) != kOffScreenPixel;
    EXPECT_EQ(0, notGrey) << "frame pixels other than the grey";
}

}  // namespace
