// Kestrum - tests of the lens icon group and the close-mark bitmap in the
// built executable: the six icon images in order with their masks, and the
// close mark's header and every pixel.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "resources/resource.h"
#include "tests/resources/exe_resources.h"

namespace {

// Checks the lens icon's images and the close-mark bitmap down to single bytes and pixels. The
// icon tests pair entry i of LensIconEntries with row i of kIconImages, so the order of that table
// is part of what is tested. SplitIconImage works out where the palette, colour rows and mask rows
// lie from the expected size and depth, not from the image's own header, and Transparent and
// ColourIndex then address pixels inside those parts. The close-mark tests compare the bitmap with
// fixed header values and with the picture in kCloseMark.
struct IconCase {
    int size;
    int bitsPerPixel;
};

const IconCase kIconImages[] = {{16, 4}, {16, 8}, {32, 4}, {32, 8}, {48, 4}, {48, 8}};

// Bytes of one row of a device-independent image, padded to 32 bits.
size_t RowBytes(int width, int bitsPerPixel)
{
    // Rounds the bits up to whole 32-bit units, then converts to bytes. A row of 7 pixels at 24
    // bits is 168 bits, which makes 6 units or 24 bytes: 21 of pixels and 3 of padding.
    return static_cast<size_t>((width * bitsPerPixel + 31) / 32 * 4);
}

// An RT_ICON image split into its parts.
struct IconImage {
    BITMAPINFOHEADER header;
    const uint8_t* colourBits;  // bottom-up rows of palette indices
    const uint8_t* maskBits;    // bottom-up rows, 1 = transparent
    bool complete;              // the resource holds every part
};

// The returned pointers lead into the resource itself and are computed before the full size is
// checked, so read pixels through them only when complete is true. An image shorter than its
// header comes back all zero, with complete false.
IconImage SplitIconImage(ResourceBytes image, int size, int bitsPerPixel)
{
    IconImage split = {};
    if (image.size < sizeof split.header)
        return split;
    std::memcpy(&split.header, image.data, sizeof split.header);
    // One 4-byte RGBQUAD per palette colour: 4 << 4 is 64 bytes for 16 colours, 4 << 8 is 1024 for
    // 256.
    size_t paletteBytes = sizeof(RGBQUAD) << bitsPerPixel;
    size_t colourBytes = RowBytes(size, bitsPerPixel) * static_cast<size_t>(size);
    size_t maskBytes = RowBytes(size, 1) * static_cast<size_t>(size);
    split.colourBits = image.data + sizeof split.header + paletteBytes;
    split.maskBits = split.colourBits + colourBytes;
    // An exact match, so surplus bytes fail as well as missing ones. For 16x16 at 4 bits the sum
    // is 40 + 64 + 128 + 64 = 296.
    split.complete = image.size == sizeof split.header + paletteBytes + colourBytes + maskBytes;
    return split;
}

// Pixel (x, y), y counted from the top.
bool Transparent(const IconImage& image, int size, int x, int y)
{
    // Rows are stored bottom-up, so the top row is the last: with size 16, y = 0 starts 15 rows of
    // 4 bytes into the mask.
    const uint8_t* row = image.maskBits + RowBytes(size, 1) * static_cast<size_t>(size - 1 - y);
    // The leftmost pixel is the highest bit of its byte. For x = 10 that is byte 1, bit 0x20.
    return (row[x / 8] & (0x80 >> (x % 8))) != 0;
}

int ColourIndex(const IconImage& image, int size, int bitsPerPixel, int x, int y)
{
    const uint8_t* row =
        image.colourBits + RowBytes(size, bitsPerPixel) * static_cast<size_t>(size - 1 - y);
    if (bitsPerPixel == 8)
        return row[x];
    // Two pixels share a byte, the left one in the high half: 0x3A holds index 3 at an even x and
    // 10 at the odd x after it.
    return x % 2 == 0 ? row[x / 2] >> 4 : row[x / 2] & 0x0F;
}

TEST(LensIcon, GroupListsSixImagesInOrder)
{
    ResourceBytes group = FindKestrumResource(RT_GROUP_ICON, IDI_LENS);
    ASSERT_NE(group.data, nullptr);
    ASSERT_EQ(group.size, 6u + 6 * 14) << "header and six entries";
    TemplateReader reader = ReaderOf(group);
    EXPECT_EQ(ReadWord(&reader), 0);  // reserved
    EXPECT_EQ(ReadWord(&reader), 1);  // icon, not cursor
    EXPECT_EQ(ReadWord(&reader), 6);
    std::vector<GroupEntry> entries = LensIconEntries();
    ASSERT_EQ(entries.size(), 6u);
    for (size_t i = 0; i < 6; ++i) {
        const IconCase& expected = kIconImages[i];
        const GroupEntry& entry = entries[i];
        SCOPED_TRACE(std::to_string(expected.size) + "x" + std::to_string(expected.size) + " " +
                     std::to_string(expected.bitsPerPixel) + "bpp");
        EXPECT_EQ(entry.width, expected.size);
        EXPECT_EQ(entry.height, expected.size);
        // The count is a single byte, which cannot hold 256, so an 8-bit image is listed with 0.
        EXPECT_EQ(entry.colourCount, expected.bitsPerPixel == 4 ? 16 : 0);
        EXPECT_EQ(entry.reserved, 0);
        EXPECT_EQ(entry.planes, 1);
        EXPECT_EQ(entry.bitCount, expected.bitsPerPixel);

        ResourceBytes image = FindKestrumResource(RT_ICON, entry.id);
        ASSERT_NE(image.data, nullptr) << "RT_ICON " << entry.id;
        // The directory keeps its own copy of the image's size, which must agree with the resource
        // it points to.
        EXPECT_EQ(image.size, entry.bytesInRes);
        IconImage split = SplitIconImage(image, expected.size, expected.bitsPerPixel);
        EXPECT_EQ(split.header.biSize, sizeof(BITMAPINFOHEADER));
        EXPECT_EQ(split.header.biWidth, expected.size);
        // The height in an icon's header counts the colour rows and the mask rows together, so a
        // 16-pixel image says 32.
        EXPECT_EQ(split.header.biHeight, 2 * expected.size);
        EXPECT_EQ(split.header.biPlanes, 1);
        EXPECT_EQ(split.header.biBitCount, expected.bitsPerPixel);
        EXPECT_EQ(split.header.biCompression, static_cast<DWORD>(BI_RGB));
        EXPECT_TRUE(split.complete) << "colour table, colour bits and AND mask";
    }
}

// The lens stands on a transparent ground: the corners show through, the
// glass at the centre does not, and every transparent pixel has colour 0,
// which the AND-then-XOR drawing of an icon leaves unchanged.
TEST(LensIcon, OutsideTheLensIsTransparent)
{
    std::vector<GroupEntry> entries = LensIconEntries();
    ASSERT_EQ(entries.size(), 6u);
    for (size_t i = 0; i < 6; ++i) {
        const IconCase& expected = kIconImages[i];
        const GroupEntry& entry = entries[i];
        IconImage image =
            SplitIconImage(FindKestrumResource(RT_ICON, entry.id), expected.size, expected.bitsPerPixel);
        // Must come before the pixel checks, which read through the pointers of the split without
        // any bounds test.
        ASSERT_TRUE(image.complete);
        int last = expected.size - 1;
        SCOPED_TRACE(std::to_string(expected.size) + " " + std::to_string(expected.bitsPerPixel));
        EXPECT_TRUE(Transparent(image, expected.size, 0, 0));
        EXPECT_TRUE(Transparent(image, expected.size, last, 0));
        EXPECT_TRUE(Transparent(image, expected.size, 0, last));
        EXPECT_TRUE(Transparent(image, expected.size, last, last));
        EXPECT_FALSE(Transparent(image, expected.size, expected.size / 2, expected.size / 2));
        // Counted over the whole image so that a bad one gives a single failure with a total, not
        // one for each pixel.
        int strayColours = 0;
        for (int y = 0; y < expected.size; ++y) {
            for (int x = 0; x < expected.size; ++x) {
                if (Transparent(image, expected.size, x, y) &&
                    ColourIndex(image, expected.size, expected.bitsPerPixel, x, y) != 0)
                    ++strayColours;
            }
        }
        EXPECT_EQ(strayColours, 0);
    }
}

// The platform accepts each image as an icon of its size.
TEST(LensIcon, EachImageMakesAnIcon)
{
    std::vector<GroupEntry> entries = LensIconEntries();
    ASSERT_EQ(entries.size(), 6u);
    for (size_t i = 0; i < 6; ++i) {
        const IconCase& expected = kIconImages[i];
        const GroupEntry& entry = entries[i];
        ResourceBytes image = FindKestrumResource(RT_ICON, entry.id);
        ASSERT_NE(image.data, nullptr);
        // The requested size equals the image's own, so no scaling is involved. The cast is there
        // because the parameter is not const.
        HICON icon = CreateIconFromResourceEx(const_cast<PBYTE>(image.data), image.size, TRUE,
                                              0x00030000, expected.size, expected.size, 0);
        ASSERT_NE(icon, nullptr) << expected.size << " " << expected.bitsPerPixel;
        ICONINFO info = {};
        // GetIconInfo creates both bitmaps anew for the caller. DestroyIcon does not free them,
        // hence the two DeleteObject calls below.
        ASSERT_TRUE(GetIconInfo(icon, &info));
        BITMAP mask = {};
        GetObjectA(info.hbmMask, sizeof mask, &mask);
        EXPECT_EQ(mask.bmWidth, expected.size);
        DeleteObject(info.hbmMask);
        DeleteObject(info.hbmColor);
        DestroyIcon(icon);
    }
}

// The close mark as it must look, top row first: X black, . grey.
const char* const kCloseMark[7] = {
    ".X...X.",
    "..X.X..",
    "..X.X..",
    "...X...",
    "..X.X..",
    "..X.X..",
    ".X...X.",
};

TEST(CloseMark, HeaderIs24BitUncompressedBottomUp)
{
    ResourceBytes bitmap = FindKestrumResource(RT_BITMAP, IDB_CLOSEMARK);
    ASSERT_NE(bitmap.data, nullptr);
    // 40 bytes of header and 7 rows of 24 bytes, 208 in all. Checked first so that the header copy
    // below stays within the resource.
    ASSERT_EQ(bitmap.size, sizeof(BITMAPINFOHEADER) + 7 * RowBytes(7, 24))
        << "header and pixels, no colour table";
    BITMAPINFOHEADER header;
    std::memcpy(&header, bitmap.data, sizeof header);
    EXPECT_EQ(header.biSize, sizeof(BITMAPINFOHEADER));
    EXPECT_EQ(header.biWidth, 7);
    EXPECT_EQ(header.biHeight, 7) << "positive: bottom-up";
    EXPECT_EQ(header.biPlanes, 1);
    EXPECT_EQ(header.biBitCount, 24);
    EXPECT_EQ(header.biCompression, static_cast<DWORD>(BI_RGB));
    EXPECT_EQ(header.biXPelsPerMeter, 3780);
    EXPECT_EQ(header.biYPelsPerMeter, 3780);
    EXPECT_EQ(header.biClrUsed, 0u);
    EXPECT_EQ(header.biClrImportant, 0u);
}

TEST(CloseMark, EveryPixelIsBlackOrTheBoxGrey)
{
    ResourceBytes bitmap = FindKestrumResource(RT_BITMAP, IDB_CLOSEMARK);
    ASSERT_NE(bitmap.data, nullptr);
    ASSERT_EQ(bitmap.size, sizeof(BITMAPINFOHEADER) + 7 * RowBytes(7, 24));
    const uint8_t* pixels = bitmap.data + sizeof(BITMAPINFOHEADER);
    for (int y = 0; y < 7; ++y) {
        // kCloseMark is written top row first but the bitmap is stored bottom-up, so picture row 0
        // is stored row 6, 144 bytes into the pixels.
        const uint8_t* row = pixels + RowBytes(7, 24) * static_cast<size_t>(6 - y);
        for (int x = 0; x < 7; ++x) {
            bool black = kCloseMark[y][x] == 'X';
            // Each pixel is three bytes in the order blue, green, red, which is why red is checked
            // at index 2.
            const uint8_t* bgr = row + 3 * x;
            EXPECT_EQ(bgr[2], black ? 0 : 212) << "red at " << x << "," << y;
            EXPECT_EQ(bgr[1], black ? 0 : 208) << "green at " << x << "," << y;
            EXPECT_EQ(bgr[0], black ? 0 : 200) << "blue at " << x << "," << y;
        }
    }
}

}  // namespace
