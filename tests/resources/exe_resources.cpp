// Kestrum - test helpers: the built executable's resources and a reader for
// the templates they hold.
#include "tests/resources/exe_resources.h"

#include "resources/resource.h"
#include "tests/support/paths.h"

namespace {

// Finds resources in the built executable, mapped as data, and decodes their bytes through a
// moving offset. ReaderOf starts the offset at 0, and the multi-byte and text reads all go through
// ReadWord, where the bounds are checked. Nothing clears overrun once it is set: later reads yield
// 0 and leave the offset alone, so a caller can decode a whole template and test the flag once.
bool CanRead(const TemplateReader* reader, size_t count)
{
    return !reader->overrun && reader->offset + count <= reader->size;
}

}  // namespace

std::string KestrumExecutablePath()
{
    return WindowsPath(KESTRUM_EXE);
}

HMODULE KestrumModule()
{
    // Loaded on the first call and never freed, so the pointers in a ResourceBytes stay valid for
    // the whole run.
    static HMODULE module =
        LoadLibraryExA(KestrumExecutablePath().c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    return module;
}

ResourceBytes FindKestrumResource(LPCSTR type, WORD id)
{
    HMODULE module = KestrumModule();
    HRSRC found = FindResourceExA(module, type, MAKEINTRESOURCEA(id), kResourceLanguage);
    if (!found)
        return {nullptr, 0};
    HGLOBAL loaded = LoadResource(module, found);
    return {static_cast<const uint8_t*>(LockResource(loaded)), SizeofResource(module, found)};
}

TemplateReader ReaderOf(ResourceBytes bytes)
{
    return {bytes.data, bytes.size, 0, false};
}

uint16_t ReadWord(TemplateReader* reader)
{
    if (!CanRead(reader, 2)) {
        reader->overrun = true;
        return 0;
    }
    const uint8_t* at = reader->start + reader->offset;
    reader->offset += 2;
    // Low byte first: bytes 0x34, 0x12 give 0x1234.
    return static_cast<uint16_t>(at[0] | at[1] << 8);
}

uint32_t ReadDword(TemplateReader* reader)
{
    // The low word needs its own statement, because C++ does not fix which operand of | is
    // evaluated first.
    uint32_t low = ReadWord(reader);
    return low | static_cast<uint32_t>(ReadWord(reader)) << 16;
}

int16_t ReadShort(TemplateReader* reader)
{
    return static_cast<int16_t>(ReadWord(reader));
}

std::wstring ReadText(TemplateReader* reader)
{
    std::wstring text;
    // Text without a terminator ends at the end of the data, with overrun set and the characters
    // so far kept.
    for (wchar_t c = static_cast<wchar_t>(ReadWord(reader)); c != 0 && !reader->overrun;
         c = static_cast<wchar_t>(ReadWord(reader)))
        text.push_back(c);
    return text;
}

void AlignToDword(TemplateReader* reader)
{
    // 5 becomes 8 and 8 stays 8. The result may lie past the end; the next read then sets overrun.
    reader->offset = (reader->offset + 3) / 4 * 4;
}

NameOrOrdinal ReadNameOrOrdinal(TemplateReader* reader)
{
    size_t start = reader->offset;
    if (ReadWord(reader) == 0xFFFF)
        return {true, ReadWord(reader), std::wstring()};
    // The word was already text, so step back and read it again as the first character, or as the
    // terminator of an empty string.
    reader->offset = start;
    return {false, 0, ReadText(reader)};
}

std::vector<GroupEntry> LensIconEntries()
{
    TemplateReader reader = ReaderOf(FindKestrumResource(RT_GROUP_ICON, IDI_LENS));
    // Skips two header words to reach the count. A missing resource has size 0, so the count reads
    // as 0 and the list is empty.
    reader.offset = 4;
    uint16_t count = ReadWord(&reader);
    std::vector<GroupEntry> entries;
    for (uint16_t i = 0; i < count && !reader.overrun; ++i) {
        GroupEntry entry;
        // Two byte fields read as one word: the first byte, the width, is the low half.
        uint16_t size = ReadWord(&reader);
        entry.width = static_cast<uint8_t>(size);
        entry.height = static_cast<uint8_t>(size >> 8);
        uint16_t colours = ReadWord(&reader);
        entry.colourCount = static_cast<uint8_t>(colours);
        entry.reserved = static_cast<uint8_t>(colours >> 8);
        entry.planes = ReadWord(&reader);
        entry.bitCount = ReadWord(&reader);
        entry.bytesInRes = ReadDword(&reader);
        entry.id = ReadWord(&reader);
        if (!reader.overrun)
            entries.push_back(entry);
    }
    return entries;
}
