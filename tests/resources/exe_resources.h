// Kestrum - test helpers: the built Kestrum.exe loaded as a data file, its
// resources looked up by number in Chinese (Simplified), and a reader for the
// binary templates they hold.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

// The language every resource of the program carries (2052).
const WORD kResourceLanguage = MAKELANGID(LANG_CHINESE, SUBLANG_CHINESE_SIMPLIFIED);

// The built executable's path, as Wine names it.
std::string KestrumExecutablePath();

// The built executable, mapped as data; null when it cannot be loaded.
HMODULE KestrumModule();

// A resource's bytes, or data null when the module has none of that type,
// number and language.
struct ResourceBytes {
    const uint8_t* data;
    DWORD size;
};
ResourceBytes FindKestrumResource(LPCSTR type, WORD id);

// Reads little-endian fields from a template in order. Reading past the end
// sets overrun and yields zeros.
struct TemplateReader {
    const uint8_t* start;
    size_t size;
    size_t offset;
    bool overrun;
};
TemplateReader ReaderOf(ResourceBytes bytes);
uint16_t ReadWord(TemplateReader* reader);
uint32_t ReadDword(TemplateReader* reader);
int16_t ReadShort(TemplateReader* reader);
// A zero-terminated UTF-16 string, the terminator consumed.
std::wstring ReadText(TemplateReader* reader);
// Skips to the next multiple of four bytes from the start.
void AlignToDword(TemplateReader* reader);

// A name-or-ordinal field of a dialog template: 0xFFFF and a number, or text.
struct NameOrOrdinal {
    bool isOrdinal;
    uint16_t ordinal;
    std::wstring text;
};
NameOrOrdinal ReadNameOrOrdinal(TemplateReader* reader);

// One entry of an icon group directory (GRPICONDIRENTRY, 14 bytes).
struct GroupEntry {
    uint8_t width, height, colourCount, reserved;
    uint16_t planes, bitCount;
    uint32_t bytesInRes;
    uint16_t id;
};

// The entries of the icon group IDI_LENS, read after its 6-byte header.
std::vector<GroupEntry> LensIconEntries();
