// Kestrum reliability tests - a snapshot smaller than the screen, as after
// the screen shrank while the copy was held: the frame reads nothing beyond
// the copy and shows the off-screen grey there. The copy's memory ends at a
// page that cannot be read, and the bytes before it hold a colour of their own.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "lens/frame.h"
#include "tests/support/surface.h"

namespace {

const int32_t kPictureWidth = 800;
const int32_t kPictureHeight = 600;
const uint32_t kBeforeThePicture = 0x00010203;  // in the bytes just before it
const uint32_t kGreyPixel = 0x00808080;         // what the frame shows beyond it

// The COLORREF (0x00BBGGRR) of a pixel (0x00RRGGBB).
COLORREF ColorRefOf(uint32_t pixel)
{
    return RGB((pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF);
}

// Every pixel its own colour, none of them grey or the guard's colour: blue
// always holds 0x40 and the high bits of x and y.
uint32_t PicturePixel(int32_t x, int32_t y)
{
    uint32_t blue = 0x40u | (static_cast<uint32_t>(x) >> 8 << 2) | (static_cast<uint32_t>(y) >> 8);
    return (static_cast<uint32_t>(x) & 0xFFu) << 16 | (static_cast<uint32_t>(y) & 0xFFu) << 8 |
           blue;
}

// The picture's pixels, placed to end where readable memory ends.
struct GuardedPicture {
    uint8_t* reserved;  // the whole reservation, its first and last page unreadable
    uint32_t* pixels;
};

GuardedPicture MakeGuardedPicture()
{
    SYSTEM_INFO system;
    GetSystemInfo(&system);
    SIZE_T page = system.dwPageSize;
    SIZE_T bytes = static_cast<SIZE_T>(kPictureWidth) * kPictureHeight * 4;
    SIZE_T committed = (bytes + page - 1) / page * page;
    GuardedPicture guarded = {static_cast<uint8_t*>(VirtualAlloc(
                                  nullptr, committed + 2 * page, MEM_RESERVE, PAGE_NOACCESS)),
                              nullptr};
    if (guarded.reserved == nullptr ||
        VirtualAlloc(guarded.reserved + page, committed, MEM_COMMIT, PAGE_READWRITE) == nullptr)
        return guarded;
    uint32_t* start = reinterpret_cast<uint32_t*>(guarded.reserved + page);
    uint32_t* end = reinterpret_cast<uint32_t*>(guarded.reserved + page + committed);
    guarded.pixels = end - static_cast<SIZE_T>(kPictureWidth) * kPictureHeight;
    for (uint32_t* p = start; p < guarded.pixels; ++p)
        *p = kBeforeThePicture;
    for (int32_t y = 0; y < kPictureHeight; ++y)
        for (int32_t x = 0; x < kPictureWidth; ++x)
            guarded.pixels[y * kPictureWidth + x] = PicturePixel(x, y);
    return guarded;
}

void FreeGuardedPicture(GuardedPicture& guarded)
{
    if (guarded.reserved != nullptr)
        VirtualFree(guarded.reserved, 0, MEM_RELEASE);
    guarded = {nullptr, nullptr};
}

struct SmallPictureCase {
    const char* name;
    int32_t S;
    int32_t Z;  // a divisor of S: each source pixel is a Z x Z block
    LensPoint lens;
    LensPoint source;  // the source square's top-left, worked out by hand
    LensPoint sample;  // the source pixel under the sample point (S/2, S/2)
};

void PrintTo(const SmallPictureCase& c, std::ostream* out)
{
    *out << c.name;
}

// S 160 and Z 8 magnify a source square of 20 from (lens + 70), the sample
// point in its pixel 10; S 160 and Z 1 all of the lens's own square, the
// sample its pixel 80; S 600 and Z 4 a square of 150 from (lens + 225), the
// sample its pixel 75.
const SmallPictureCase kCases[] = {
    {"PastTheRightEdge", 160, 8, {720, 300}, {790, 370}, {800, 380}},    // columns 790 .. 809
    {"PastTheBottomEdge", 160, 8, {300, 520}, {370, 590}, {380, 600}},   // rows 590 .. 609
    {"PastTheLastPixel", 160, 8, {725, 525}, {795, 595}, {805, 605}},    // the copy's last bytes
    {"BeforeTheFirstPixel", 160, 8, {-80, -80}, {-10, -10}, {0, 0}},     // columns and rows -10 .. 9
    {"WhollyBeyondButOnTheScreen", 160, 8, {760, 560}, {830, 630}, {840, 640}},
    {"OneToOnePastTheCorner", 160, 1, {720, 520}, {720, 520}, {800, 600}},  // 80 x 80 inside
    {"LargestLensPastTheCorner", 600, 4, {435, 335}, {660, 560}, {735, 635}},  // columns 660 .. 809
};

class SmallPicture : public ::testing::TestWithParam<SmallPictureCase> {};

TEST_P(SmallPicture, FrameShowsTheCopyAndGreyBeyondIt)
{
    const SmallPictureCase& c = GetParam();
    GuardedPicture guarded = MakeGuardedPicture();
    PixelPicture picture = {guarded.pixels, kPictureWidth, kPictureHeight};
    if (picture.bits == nullptr)
        FreeGuardedPicture(guarded);
    ASSERT_NE(nullptr, picture.bits);

    Surface frame = MakeDibSurface(c.S, c.S);
    if (frame.bits == nullptr) {
        FreeSurface(frame);
        FreeGuardedPicture(guarded);
    }
    ASSERT_NE(nullptr, frame.bits);
    LensSettingsRecord settings = {c.S, c.Z, 0, 0, 0, 0, 0};  // no overlays
    COLORREF picked = ComposeFrame(frame.dc, frame.bits, picture, c.lens, settings);
    GdiFlush();

    const uint32_t* shown = frame.bits;
    int wrong = 0;
    int grey = 0;
    std::string firstWrong;
    for (int32_t y = 0; y < c.S; ++y) {
        for (int32_t x = 0; x < c.S; ++x) {
            int32_t sx = c.source.x + x / c.Z;
            int32_t sy = c.source.y + y / c.Z;
            bool inside = sx >= 0 && sx < kPictureWidth && sy >= 0 && sy < kPictureHeight;
            uint32_t expected = inside ? PicturePixel(sx, sy) : kGreyPixel;
            uint32_t actual = shown[y * c.S + x] & 0x00FFFFFFu;
            grey += inside ? 0 : 1;
            if (actual != expected && wrong++ == 0)
                firstWrong = "frame (" + std::to_string(x) + ", " + std::to_string(y) +
                             ") source (" + std::to_string(sx) + ", " + std::to_string(sy) +
                             "): " + std::to_string(actual) + " not " + std::to_string(expected);
        }
    }
    bool sampleInside = c.sample.x >= 0 && c.sample.x < kPictureWidth && c.sample.y >= 0 &&
                        c.sample.y < kPictureHeight;
    FreeSurface(frame);
    FreeGuardedPicture(guarded);

    EXPECT_EQ(0, wrong) << firstWrong;
    EXPECT_GT(grey, 0) << "the case does not reach beyond the copy";
    EXPECT_EQ(ColorRefOf(sampleInside ? PicturePixel(c.sample.x, c.sample.y) : kGreyPixel),
              picked);
}

INSTANTIATE_TEST_SUITE_P(Lenses, SmallPicture, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<SmallPictureCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
