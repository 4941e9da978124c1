// Kestrum - build-time art generator: turns the readable descriptions under
// resources/ into the lens icon (.ico) and the close mark (.bmp).
//   artgen icon LENS.txt OUT.ico | artgen bitmap PICTURE.txt OUT.bmp
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Rgb {
    uint8_t r, g, b;
};

bool operator==(Rgb a, Rgb b)
{
    return a.r == b.r && a.g == b.g && a.b == b.b;
}

// One line of a description, split into words, with its line number.
struct Line {
    int number;
    std::vector<std::string> words;
};

struct Description {
    std::string path;
    std::vector<Line> lines;
};

bool Fail(const Description& description, int lineNumber, const std::string& message)
{
    std::fprintf(stderr, "artgen: %s:%d: %s\n", description.path.c_str(), lineNumber,
                 message.c_str());
    return false;
}

// Reads a description; '#' starts a comment, blank lines are skipped.
bool ReadDescription(const char* path, Description* description)
{
    std::ifstream in(path);
    if (!in) {
        std::fprintf(stderr, "artgen: cannot read %s\n", path);
        return false;
    }
    description->path = path;
    std::string text;
    for (int number = 1; std::getline(in, text); ++number) {
        text.resize(std::min(text.size(), text.find('#')));
        std::istringstream split(text);
        Line line = {number, {}};
        for (std::string word; split >> word;)
            line.words.push_back(word);
        if (!line.words.empty())
            description->lines.push_back(line);
    }
    return true;
}

bool ParseByte(const std::string& word, uint8_t* value)
{
    if (word.empty() || word.size() > 3 || word.find_first_not_of("0123456789") != std::string::npos)
        return false;
    int number = std::stoi(word);
    if (number > 255)
        return false;
    *value = static_cast<uint8_t>(number);
    return true;
}

bool ParseRgb(const std::vector<std::string>& words, size_t first, Rgb* rgb)
{
    return ParseByte(words[first], &rgb->r) && ParseByte(words[first + 1], &rgb->g) &&
           ParseByte(words[first + 2], &rgb->b);
}

// ---- Output bytes, little-endian ----

typedef std::vector<uint8_t> Bytes;

void Put16(Bytes* out, uint32_t value)
{
    out->push_back(static_cast<uint8_t>(value));
    out->push_back(static_cast<uint8_t>(value >> 8));
}

void Put32(Bytes* out, uint32_t value)
{
    Put16(out, value & 0xFFFF);
    Put16(out, value >> 16);
}

void PadRow(Bytes* out, size_t rowStart)
{
    while ((out->size() - rowStart) % 4 != 0)
        out->push_back(0);
}

// Bytes in one row of a device-independent image: whole 32-bit words.
uint32_t RowBytes(int width, int bitsPerPixel)
{
    return static_cast<uint32_t>((width * bitsPerPixel + 31) / 32 * 4);
}

// BITMAPINFOHEADER of an uncompressed (BI_RGB) image.
void PutInfoHeader(Bytes* out, int width, int height, int bitsPerPixel, uint32_t imageBytes,
                   uint32_t pixelsPerMetre)
{
    Put32(out, 40);
    Put32(out, static_cast<uint32_t>(width));
    Put32(out, static_cast<uint32_t>(height));
    Put16(out, 1);
    Put16(out, static_cast<uint32_t>(bitsPerPixel));
    Put32(out, 0);
    Put32(out, imageBytes);
    Put32(out, pixelsPerMetre);
    Put32(out, pixelsPerMetre);
    Put32(out, 0);
    Put32(out, 0);
}

bool WriteFile(const char* path, const Bytes& bytes)
{
    std::FILE* file = std::fopen(path, "wb");
    if (!file) {
        std::fprintf(stderr, "artgen: cannot write %s\n", path);
        return false;
    }
    bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && written;
}

// ---- The close mark: a picture of letters, one letter per pixel ----

struct Picture {
    std::vector<std::pair<char, Rgb>> legend;
    std::vector<std::string> rows;  // top row first
};

bool LegendColour(const Picture& picture, char letter, Rgb* rgb)
{
    auto entry = std::find_if(picture.legend.begin(), picture.legend.end(),
                              [letter](const auto& item) { return item.first == letter; });
    if (entry == picture.legend.end())
        return false;
    *rgb = entry->second;
    return true;
}

// "colour LETTER R G B" lines, then "picture" and one line per row.
bool ParsePicture(const Description& description, Picture* picture)
{
    bool inPicture = false;
    for (const Line& line : description.lines) {
        const std::vector<std::string>& words = line.words;
        if (inPicture) {
            if (words.size() != 1)
                return Fail(description, line.number, "a picture row is one word");
            picture->rows.push_back(words[0]);
        } else if (words[0] == "picture" && words.size() == 1) {
            inPicture = true;
        } else if (words[0] == "colour" && words.size() == 5 && words[1].size() == 1) {
            Rgb rgb;
            if (!ParseRgb(words, 2, &rgb))
                return Fail(description, line.number, "colour values are 0 to 255");
            picture->legend.push_back({words[1][0], rgb});
        } else {
            return Fail(description, line.number, "expected \"colour LETTER R G B\" or \"picture\"");
        }
    }
    if (picture->rows.empty())
        return Fail(description, 0, "no picture");
    for (const std::string& row : picture->rows) {
        if (row.size() != picture->rows[0].size())
            return Fail(description, 0, "picture rows differ in length");
        for (char letter : row) {
            Rgb unused;
            if (!LegendColour(*picture, letter, &unused))
                return Fail(description, 0, std::string("no colour for letter ") + letter);
        }
    }
    return true;
}

// A .bmp file: 24-bit, BI_RGB, no colour table, bottom-up.
Bytes BitmapFile(const Picture& picture)
{
    int width = static_cast<int>(picture.rows[0].size());
    int height = static_cast<int>(picture.rows.size());
    uint32_t imageBytes = RowBytes(width, 24) * static_cast<uint32_t>(height);
    const uint32_t headersBytes = 14 + 40;
    Bytes out;
    out.push_back('B');
    out.push_back('M');
    Put32(&out, headersBytes + imageBytes);
    Put32(&out, 0);
    Put32(&out, headersBytes);
    PutInfoHeader(&out, width, height, 24, imageBytes, 3780);
    for (int y = height - 1; y >= 0; --y) {
        size_t rowStart = out.size();
        for (char letter : picture.rows[static_cast<size_t>(y)]) {
            Rgb rgb = {0, 0, 0};
            LegendColour(picture, letter, &rgb);
            out.push_back(rgb.b);
            out.push_back(rgb.g);
            out.push_back(rgb.r);
        }
        PadRow(&out, rowStart);
    }
    return out;
}

// ---- The lens icon: named shapes on a square grid ----

// The 16-colour images use the platform's standard 16 colours.
struct StandardColour {
    const char* name;
    Rgb rgb;
};

const StandardColour kStandardColours[16] = {
    {"black", {0, 0, 0}},        {"maroon", {128, 0, 0}},    {"green", {0, 128, 0}},
    {"olive", {128, 128, 0}},    {"navy", {0, 0, 128}},      {"purple", {128, 0, 128}},
    {"teal", {0, 128, 128}},     {"silver", {192, 192, 192}}, {"gray", {128, 128, 128}},
    {"red", {255, 0, 0}},        {"lime", {0, 255, 0}},      {"yellow", {255, 255, 0}},
    {"blue", {0, 0, 255}},       {"fuchsia", {255, 0, 255}}, {"aqua", {0, 255, 255}},
    {"white", {255, 255, 255}},
};

// Largest grid: keeps every product of the coverage test within 64 bits.
const int kMaxGrid = 64;

// Sub-samples per pixel along each axis.
const int kSamples = 4;

struct NamedColour {
    std::string name;
    Rgb rgb;
    int standIn;  // index into kStandardColours
};

enum ShapeKind { kDisc, kBar };

// Coordinates in half grid units: a disc is (x1, y1) and radius; a bar is
// the segment (x1, y1)-(x2, y2) with round ends, radius its half width.
struct Shape {
    ShapeKind kind;
    int64_t x1, y1, x2, y2, radius;
    int colour;
};

struct LensArt {
    int grid = 0;
    std::vector<NamedColour> colours;
    std::vector<Shape> shapes;  // painted in order, later over earlier
};

// A length on the grid: a whole number, or one ending in ".5".
bool ParseHalves(const std::string& word, int grid, int64_t* halves)
{
    size_t point = word.find('.');
    std::string whole = word.substr(0, point);
    std::string fraction = point == std::string::npos ? "" : word.substr(point + 1);
    if (whole.empty() || whole.size() > 3 ||
        whole.find_first_not_of("0123456789") != std::string::npos)
        return false;
    if (point != std::string::npos && fraction != "0" && fraction != "5")
        return false;
    *halves = std::stoi(whole) * 2 + (fraction == "5" ? 1 : 0);
    return *halves <= grid * 2;
}

int StandardColourIndex(const std::string& name)
{
    for (int i = 0; i < 16; ++i) {
        if (name == kStandardColours[i].name)
            return i;
    }
    return -1;
}

int NamedColourIndex(const LensArt& art, const std::string& name)
{
    for (size_t i = 0; i < art.colours.size(); ++i) {
        if (art.colours[i].name == name)
            return static_cast<int>(i);
    }
    return -1;
}

bool ParseColourLine(const Description& description, const Line& line, LensArt* art)
{
    const std::vector<std::string>& words = line.words;
    NamedColour colour = {words[1], {0, 0, 0}, StandardColourIndex(words[5])};
    if (!ParseRgb(words, 2, &colour.rgb))
        return Fail(description, line.number, "colour values are 0 to 255");
    if (colour.standIn < 0)
        return Fail(description, line.number, "unknown 16-colour stand-in " + words[5]);
    if (NamedColourIndex(*art, colour.name) >= 0)
        return Fail(description, line.number, "colour " + colour.name + " named twice");
    art->colours.push_back(colour);
    return true;
}

// "disc X Y RADIUS COLOUR" or "bar X1 Y1 X2 Y2 HALF-WIDTH COLOUR".
bool ParseShapeLine(const Description& description, const Line& line, LensArt* art)
{
    const std::vector<std::string>& words = line.words;
    Shape shape = {words[0] == "disc" ? kDisc : kBar, 0, 0, 0, 0, 0, -1};
    std::vector<int64_t*> numbers = {&shape.x1, &shape.y1};
    if (shape.kind == kBar) {
        numbers.push_back(&shape.x2);
        numbers.push_back(&shape.y2);
    }
    numbers.push_back(&shape.radius);
    if (art->grid == 0)
        return Fail(description, line.number, "\"grid\" comes before the shapes");
    if (words.size() != numbers.size() + 2)
        return Fail(description, line.number, "wrong number of values for " + words[0]);
    for (size_t i = 0; i < numbers.size(); ++i) {
        if (!ParseHalves(words[i + 1], art->grid, numbers[i]))
            return Fail(description, line.number,
                        "\"" + words[i + 1] + "\" is not a length on the grid");
    }
    shape.colour = NamedColourIndex(*art, words.back());
    if (shape.colour < 0)
        return Fail(description, line.number, "unknown colour " + words.back());
    art->shapes.push_back(shape);
    return true;
}

bool ParseLensArt(const Description& description, LensArt* art)
{
    for (const Line& line : description.lines) {
        const std::vector<std::string>& words = line.words;
        if (words[0] == "grid" && words.size() == 2) {
            art->grid = std::atoi(words[1].c_str());
            if (art->grid < 1 || art->grid > kMaxGrid)
                return Fail(description, line.number, "the grid is 1 to 64 units");
        } else if (words[0] == "colour" && words.size() == 6) {
            if (!ParseColourLine(description, line, art))
                return false;
        } else if (words[0] == "disc" || words[0] == "bar") {
            if (!ParseShapeLine(description, line, art))
                return false;
        } else {
            return Fail(description, line.number, "expected grid, colour, disc or bar");
        }
    }
    if (art->shapes.empty())
        return Fail(description, 0, "no shapes");
    return true;
}

// Whether a point lies on a shape; point and shape share one integer scale.
bool Covers(const Shape& shape, int64_t scale, int64_t x, int64_t y)
{
    int64_t ax = shape.x1 * scale, ay = shape.y1 * scale;
    int64_t r2 = shape.radius * scale * shape.radius * scale;
    int64_t dx = x - ax, dy = y - ay;
    if (shape.kind == kDisc)
        return dx * dx + dy * dy <= r2;
    int64_t sx = shape.x2 * scale - ax, sy = shape.y2 * scale - ay;
    int64_t along = dx * sx + dy * sy;
    int64_t length2 = sx * sx + sy * sy;
    if (along <= 0)
        return dx * dx + dy * dy <= r2;
    if (along >= length2) {
        int64_t ex = dx - sx, ey = dy - sy;
        return ex * ex + ey * ey <= r2;
    }
    int64_t across = dx * sy - dy * sx;
    return across * across <= r2 * length2;
}

// The topmost shape's colour at a point, or -1 outside every shape.
int ColourAt(const LensArt& art, int64_t scale, int64_t x, int64_t y)
{
    for (size_t i = art.shapes.size(); i-- > 0;) {
        if (Covers(art.shapes[i], scale, x, y))
            return art.shapes[i].colour;
    }
    return -1;
}

// One icon pixel: transparent unless shapes cover at least half of it.
struct IconPixel {
    bool opaque;
    Rgb blended;        // mean colour of the covered sub-samples
    int dominantStandIn;  // stand-in of the colour covering most of them
};

IconPixel RenderPixel(const LensArt& art, int size, int px, int py)
{
    // Sub-sample centres in half grid units times size * kSamples, so that
    // every coordinate is a whole number.
    int64_t scale = static_cast<int64_t>(size) * kSamples;
    std::vector<int> hits(art.colours.size(), 0);
    int covered = 0;
    uint32_t sum[3] = {0, 0, 0};
    for (int sy = 0; sy < kSamples; ++sy) {
        for (int sx = 0; sx < kSamples; ++sx) {
            int64_t x = (2 * (px * kSamples + sx) + 1) * static_cast<int64_t>(art.grid);
            int64_t y = (2 * (py * kSamples + sy) + 1) * static_cast<int64_t>(art.grid);
            int colour = ColourAt(art, scale, x, y);
            if (colour < 0)
                continue;
            ++covered;
            ++hits[static_cast<size_t>(colour)];
            Rgb rgb = art.colours[static_cast<size_t>(colour)].rgb;
            sum[0] += rgb.r;
            sum[1] += rgb.g;
            sum[2] += rgb.b;
        }
    }
    IconPixel pixel = {2 * covered >= kSamples * kSamples, {0, 0, 0}, 0};
    if (!pixel.opaque)
        return pixel;
    uint32_t half = static_cast<uint32_t>(covered) / 2;
    pixel.blended = {static_cast<uint8_t>((sum[0] + half) / static_cast<uint32_t>(covered)),
                     static_cast<uint8_t>((sum[1] + half) / static_cast<uint32_t>(covered)),
                     static_cast<uint8_t>((sum[2] + half) / static_cast<uint32_t>(covered))};
    size_t dominant = 0;
    for (size_t i = 1; i < hits.size(); ++i) {
        if (hits[i] > hits[dominant])
            dominant = i;
    }
    pixel.dominantStandIn = art.colours[dominant].standIn;
    return pixel;
}

// An icon image before encoding: a palette and one palette index per pixel,
// top row first; transparent pixels are index 0 (black) under a set mask bit.
struct IconImage {
    int size;
    int bitsPerPixel;
    std::vector<Rgb> palette;
    std::vector<uint8_t> indices;
    std::vector<bool> transparent;
};

// Index of a colour in a palette that grows as new colours appear.
int PaletteIndex(std::vector<Rgb>* palette, Rgb rgb)
{
    for (size_t i = 0; i < palette->size(); ++i) {
        if ((*palette)[i] == rgb)
            return static_cast<int>(i);
    }
    palette->push_back(rgb);
    return static_cast<int>(palette->size() - 1);
}

bool RenderIconImage(const LensArt& art, int size, int bitsPerPixel, IconImage* image)
{
    image->size = size;
    image->bitsPerPixel = bitsPerPixel;
    image->palette.clear();
    if (bitsPerPixel == 4) {
        for (const StandardColour& colour : kStandardColours)
            image->palette.push_back(colour.rgb);
    } else {
        image->palette.push_back({0, 0, 0});
    }
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            IconPixel pixel = RenderPixel(art, size, x, y);
            int index = 0;
            if (pixel.opaque)
                index = bitsPerPixel == 4 ? pixel.dominantStandIn
                                          : PaletteIndex(&image->palette, pixel.blended);
            image->indices.push_back(static_cast<uint8_t>(index));
            image->transparent.push_back(!pixel.opaque);
        }
    }
    if (image->palette.size() > 256u) {
        std::fprintf(stderr, "artgen: the %dx%d image needs %zu colours, more than 256\n", size,
                     size, image->palette.size());
        return false;
    }
    image->palette.resize(size_t{1} << bitsPerPixel, Rgb{0, 0, 0});
    return true;
}

// An icon image as the .ico file and the RT_ICON resource hold it: the
// header (height doubled for the mask), the colour table, the colour bits
// and the 1-bit AND mask, both bottom-up.
Bytes EncodeIconImage(const IconImage& image)
{
    int size = image.size;
    uint32_t colourBytes = RowBytes(size, image.bitsPerPixel) * static_cast<uint32_t>(size);
    uint32_t maskBytes = RowBytes(size, 1) * static_cast<uint32_t>(size);
    Bytes out;
    // Icons carry no resolution.
    PutInfoHeader(&out, size, 2 * size, image.bitsPerPixel, colourBytes + maskBytes, 0);
    for (Rgb rgb : image.palette) {
        out.push_back(rgb.b);
        out.push_back(rgb.g);
        out.push_back(rgb.r);
        out.push_back(0);
    }
    for (int y = size - 1; y >= 0; --y) {
        size_t rowStart = out.size();
        for (int x = 0; x < size; ++x) {
            uint8_t index = image.indices[static_cast<size_t>(y * size + x)];
            if (image.bitsPerPixel == 8)
                out.push_back(index);
            else if (x % 2 == 0)
                out.push_back(static_cast<uint8_t>(index << 4));
            else
                out.back() |= index;
        }
        PadRow(&out, rowStart);
    }
    for (int y = size - 1; y >= 0; --y) {
        size_t rowStart = out.size();
        for (int x = 0; x < size; ++x) {
            if (x % 8 == 0)
                out.push_back(0);
            if (image.transparent[static_cast<size_t>(y * size + x)])
                out.back() |= static_cast<uint8_t>(0x80 >> (x % 8));
        }
        PadRow(&out, rowStart);
    }
    return out;
}

// The icon's images, in the order the icon group lists them.
struct IconFormat {
    int size;
    int bitsPerPixel;
};

const IconFormat kIconFormats[] = {{16, 4}, {16, 8}, {32, 4}, {32, 8}, {48, 4}, {48, 8}};

bool IconFile(const LensArt& art, Bytes* out)
{
    const uint32_t count = sizeof kIconFormats / sizeof kIconFormats[0];
    std::vector<Bytes> images;
    for (const IconFormat& format : kIconFormats) {
        IconImage image;
        if (!RenderIconImage(art, format.size, format.bitsPerPixel, &image))
            return false;
        images.push_back(EncodeIconImage(image));
    }
    Put16(out, 0);
    Put16(out, 1);
    Put16(out, count);
    uint32_t offset = 6 + 16 * count;
    for (uint32_t i = 0; i < count; ++i) {
        const IconFormat& format = kIconFormats[i];
        out->push_back(static_cast<uint8_t>(format.size));
        out->push_back(static_cast<uint8_t>(format.size));
        out->push_back(format.bitsPerPixel == 4 ? 16 : 0);
        out->push_back(0);
        Put16(out, 1);
        Put16(out, static_cast<uint32_t>(format.bitsPerPixel));
        Put32(out, static_cast<uint32_t>(images[i].size()));
        Put32(out, offset);
        offset += static_cast<uint32_t>(images[i].size());
    }
    for (const Bytes& image : images)
        out->insert(out->end(), image.begin(), image.end());
    return true;
}

int MakeIcon(const char* input, const char* output)
{
    Description description;
    LensArt art;
    Bytes bytes;
    if (!ReadDescription(input, &description) || !ParseLensArt(description, &art) ||
        !IconFile(art, &bytes) || !WriteFile(output, bytes))
        return 1;
    return 0;
}

int MakeBitmap(const char* input, const char* output)
{
    Description description;
    Picture picture;
    if (!ReadDescription(input, &description) || !ParsePicture(description, &picture) ||
        !WriteFile(output, BitmapFile(picture)))
        return 1;
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 4 && std::strcmp(argv[1], "icon") == 0)
        return MakeIcon(argv[2], argv[3]);
    if (argc == 4 && std::strcmp(argv[1], "bitmap") == 0)
        return MakeBitmap(argv[2], argv[3]);
    std::fprintf(stderr, "usage: artgen icon LENS.txt OUT.ico | artgen bitmap PICTURE.txt OUT.bmp\n");
    return 2;
}
