// Kestrum tests - failure screenshots.
#include "tests/support/screenshots.h"

#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

void AppendLittleEndian(std::vector<unsigned char>* bytes, uint32_t value, int size)
{
    for (int i = 0; i < size; ++i)
        bytes->push_back(static_cast<unsigned char>(value >> (8 * i)));
}

// A bottom-up 24-bit BMP file of the picture.
std::vector<unsigned char> BmpFile(const ScreenPicture& picture)
{
    uint32_t rowSize = (static_cast<uint32_t>(picture.width) * 3 + 3) & ~3u;
    uint32_t pixelBytes = rowSize * static_cast<uint32_t>(picture.height);
    const uint32_t headersSize = 14 + 40;
    std::vector<unsigned char> bytes = {'B', 'M'};
    AppendLittleEndian(&bytes, headersSize + pixelBytes, 4);
    AppendLittleEndian(&bytes, 0, 4);
    AppendLittleEndian(&bytes, headersSize, 4);
    AppendLittleEndian(&bytes, 40, 4);
    AppendLittleEndian(&bytes, static_cast<uint32_t>(picture.width), 4);
    AppendLittleEndian(&bytes, static_cast<uint32_t>(picture.height), 4);
    AppendLittleEndian(&bytes, 1, 2);
    AppendLittleEndian(&bytes, 24, 2);
    for (int field = 0; field < 6; ++field)  // no compression, sizes, resolution, palette
        AppendLittleEndian(&bytes, 0, 4);
    for (int y = picture.height - 1; y >= 0; --y) {
        size_t rowStart = bytes.size();
        for (int x = 0; x < picture.width; ++x) {
            COLORREF color = picture.colors[static_cast<size_t>(y) * picture.width + x];
            bytes.push_back(GetBValue(color));
            bytes.push_back(GetGValue(color));
            bytes.push_back(GetRValue(color));
        }
        bytes.resize(rowStart + rowSize, 0);
    }
    return bytes;
}

}  // namespace

bool SaveFailureScreenshot(const ScreenPicture& picture, const std::string& name,
                           std::string* path)
{
    const char folder[] = "failure-screenshots";
    if (!CreateDirectoryA(folder, nullptr) && GetLastError() != ERROR_ALREADY_EXISTS)
        return false;
    std::vector<unsigned char> bytes = BmpFile(picture);
    char fullPath[MAX_PATH];
    if (GetFullPathNameA((std::string(folder) + "\\" + name).c_str(), sizeof fullPath, fullPath,
                         nullptr) == 0)
        return false;
    *path = fullPath;
    std::FILE* file = std::fopen(fullPath, "wb");
    if (file == nullptr)
        return false;
    bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && written;
}
