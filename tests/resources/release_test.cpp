// Kestrum tests - the built Kestrum.exe as a Windows release: the PE header
// an old system checks before it loads the program, the DLLs and functions
// it imports (each one there on Windows XP SP3, from its system DLLs), its
// version resource and its manifest.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "tests/resources/exe_resources.h"

namespace {

// The executable's bytes, read once.
const std::vector<uint8_t>& ExecutableBytes()
{
    static std::vector<uint8_t> bytes = [] {
        std::ifstream file(KestrumExecutablePath().c_str(), std::ios::binary);
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(file), {});
    }();
    return bytes;
}

template <typename T>
const T* At(size_t offset)
{
    const std::vector<uint8_t>& bytes = ExecutableBytes();
    if (offset + sizeof(T) > bytes.size())
        return nullptr;
    return reinterpret_cast<const T*>(bytes.data() + offset);
}

const IMAGE_NT_HEADERS32* NtHeaders()
{
    const IMAGE_DOS_HEADER* dos = At<IMAGE_DOS_HEADER>(0);
    if (dos == nullptr || dos->e_magic != IMAGE_DOS_SIGNATURE)
        return nullptr;
    const IMAGE_NT_HEADERS32* nt = At<IMAGE_NT_HEADERS32>(dos->e_lfanew);
    return nt != nullptr && nt->Signature == IMAGE_NT_SIGNATURE ? nt : nullptr;
}

// File offset of a relative virtual address, through the section table.
size_t FileOffset(DWORD rva)
{
    const IMAGE_NT_HEADERS32* nt = NtHeaders();
    const IMAGE_SECTION_HEADER* section = IMAGE_FIRST_SECTION(nt);
    for (WORD i = 0; i < nt->FileHeader.NumberOfSections; ++i, ++section) {
        if (rva >= section->VirtualAddress &&
            rva < section->VirtualAddress + section->Misc.VirtualSize)
            return rva - section->VirtualAddress + section->PointerToRawData;
    }
    return ExecutableBytes().size();
}

std::string TextAt(DWORD rva)
{
    size_t offset = FileOffset(rva);
    const std::vector<uint8_t>& bytes = ExecutableBytes();
    std::string text;
    while (offset < bytes.size() && bytes[offset] != 0)
        text += static_cast<char>(bytes[offset++]);
    return text;
}

std::string Lowercase(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Every import by DLL (lower case), as "name" or "#ordinal".
std::map<std::string, std::set<std::string>> Imports()
{
    std::map<std::string, std::set<std::string>> imports;
    const IMAGE_NT_HEADERS32* nt = NtHeaders();
    const IMAGE_DATA_DIRECTORY& directory =
        nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    for (size_t offset = FileOffset(directory.VirtualAddress);; offset += sizeof(IMAGE_IMPORT_DESCRIPTOR)) {
        const IMAGE_IMPORT_DESCRIPTOR* descriptor = At<IMAGE_IMPORT_DESCRIPTOR>(offset);
        if (descriptor == nullptr || descriptor->Name == 0)
            break;
        std::set<std::string>& functions = imports[Lowercase(TextAt(descriptor->Name))];
        DWORD thunks = descriptor->OriginalFirstThunk != 0 ? descriptor->OriginalFirstThunk
                                                           : descriptor->FirstThunk;
        for (size_t at = FileOffset(thunks);; at += sizeof(DWORD)) {
            const DWORD* thunk = At<DWORD>(at);
            if (thunk == nullptr || *thunk == 0)
                break;
            if (*thunk & IMAGE_ORDINAL_FLAG32)
                functions.insert("#" + std::to_string(*thunk & 0xFFFF));
            else
                functions.insert(TextAt(*thunk + 2));  // past the hint
        }
    }
    return imports;
}

// Functions that Windows XP SP3's system DLLs export, for the DLLs the
// program may use: those its way of working names (the capture and the
// frame with StretchBlt, pens and lines, GetPixel, a 1-bit bitmap of the
// round edge read back with GetBitmapBits, the window, the menu, the
// box, the clipboard, the settings file), SetDllDirectoryA for the DLL
// search, and what the program and its static C and C++ runtime import
// today. The Win32 ones are there since Windows 2000 by the platform's
// reference pages, SetDllDirectoryA since XP SP1; the msvcrt.dll ones are
// the entry points of the system's C runtime that the MinGW-w64 runtime
// imports. Not a list of today's imports: a function may be here unused.
const std::map<std::string, std::set<std::string>> kWindowsXpSp3Exports = {
    {"gdi32.dll",
     {"Arc", "BitBlt", "CreateBitmap", "CreateCompatibleBitmap", "CreateCompatibleDC",
      "CreateDIBSection", "CreateEllipticRgn", "CreatePen", "DeleteDC", "DeleteObject",
      "GdiFlush", "GetBitmapBits", "GetObjectA", "GetPixel", "LineTo", "MoveToEx",
      "SelectObject", "SetBkMode", "SetTextColor", "StretchBlt"}},
    {"user32.dll",
     {"BeginPaint", "ChildWindowFromPointEx", "ClientToScreen", "CloseClipboard",
      "CreateWindowExA", "DefWindowProcA", "DestroyMenu", "DestroyWindow", "DialogBoxParamA",
      "DispatchMessageA", "DrawTextA", "EmptyClipboard", "EndDialog", "EndPaint", "GetClientRect",
      "GetDC", "GetKeyState", "GetMessageA", "GetSubMenu", "GetSystemMetrics", "GetWindowLongA",
      "GetWindowRect", "InvalidateRect", "LoadCursorA", "LoadIconA", "LoadMenuA", "OpenClipboard",
      "PostMessageA", "PostQuitMessage", "PtInRect", "RegisterClassExA", "ReleaseCapture",
      "ReleaseDC", "SetCapture", "SetClipboardData", "SetWindowPos", "SetWindowRgn", "ShowWindow",
      "TrackPopupMenu", "TranslateMessage", "UpdateWindow"}},
    {"kernel32.dll",
     {"DeleteCriticalSection", "EnterCriticalSection", "FindClose", "FindFirstFileA",
      "FreeLibrary", "GetLastError", "GetModuleFileNameA", "GetModuleFileNameW",
      "GetModuleHandleA", "GetModuleHandleW", "GetPrivateProfileIntA", "GetProcAddress",
      "GetStartupInfoA", "GlobalAlloc", "GlobalFree", "GlobalLock", "GlobalUnlock",
      "InitializeCriticalSection", "IsDBCSLeadByte", "IsDBCSLeadByteEx", "LeaveCriticalSection",
      "LoadLibraryA", "MultiByteToWideChar", "SetDllDirectoryA", "SetUnhandledExceptionFilter",
      "Sleep", "TlsGetValue", "VirtualLock", "VirtualProtect", "VirtualQuery", "VirtualUnlock",
      "WideCharToMultiByte", "WritePrivateProfileStringA", "lstrcmpW"}},
    {"msvcrt.dll",
     {"__getmainargs", "__initenv", "__mb_cur_max", "__p__acmdln", "__p__commode", "__p__fmode",
      "__set_app_type", "__setusermatherr", "_amsg_exit", "_cexit", "_errno", "_initterm", "_iob",
      "_onexit", "abort", "atoi", "calloc", "exit", "fprintf", "fputc", "free", "fwrite",
      "localeconv", "malloc", "memcpy", "memmove", "memset", "setlocale", "signal", "strchr",
      "strerror", "strlen", "strncmp", "vfprintf", "wcslen"}},
};

// Functions of those DLLs that came after XP SP3; the program may look them
// up with GetProcAddress, never import them.
const std::map<std::string, std::set<std::string>> kLaterExports = {
    {"kernel32.dll", {"SetDefaultDllDirectories", "AddDllDirectory", "GetTickCount64"}},
    {"user32.dll", {"SetProcessDPIAware", "SetProcessDpiAwarenessContext", "GetDpiForWindow"}},
};

TEST(Release, HeaderLetsWindowsXpSp3LoadIt)
{
    const IMAGE_NT_HEADERS32* nt = NtHeaders();
    ASSERT_NE(nt, nullptr);
    EXPECT_EQ(IMAGE_FILE_MACHINE_I386, nt->FileHeader.Machine);
    EXPECT_EQ(IMAGE_NT_OPTIONAL_HDR32_MAGIC, nt->OptionalHeader.Magic);
    EXPECT_EQ(IMAGE_SUBSYSTEM_WINDOWS_GUI, nt->OptionalHeader.Subsystem);
    EXPECT_EQ(5, nt->OptionalHeader.MajorSubsystemVersion);
    EXPECT_EQ(1, nt->OptionalHeader.MinorSubsystemVersion);
    EXPECT_EQ(5, nt->OptionalHeader.MajorOperatingSystemVersion);
    EXPECT_EQ(1, nt->OptionalHeader.MinorOperatingSystemVersion);
}

TEST(Release, HeaderCarriesNoTimeStamp)
{
    const IMAGE_NT_HEADERS32* nt = NtHeaders();
    ASSERT_NE(nt, nullptr);
    EXPECT_EQ(0u, nt->FileHeader.TimeDateStamp);
}

TEST(Release, ImportsOnlyFromSystemDllsFunctionsThatWindowsXpSp3Has)
{
    ASSERT_NE(NtHeaders(), nullptr);
    std::map<std::string, std::set<std::string>> imports = Imports();
    ASSERT_FALSE(imports.empty());
    for (const auto& dll : imports) {
        auto exported = kWindowsXpSp3Exports.find(dll.first);
        ASSERT_NE(exported, kWindowsXpSp3Exports.end()) << "imports from " << dll.first;
        for (const std::string& function : dll.second)
            EXPECT_EQ(1u, exported->second.count(function)) << dll.first << " " << function;
    }
}

// The table stays a record of XP SP3: what came later is not in it.
TEST(Release, TableOfWindowsXpSp3ExportsHoldsNoLaterFunction)
{
    for (const auto& dll : kLaterExports) {
        const std::set<std::string>& exported = kWindowsXpSp3Exports.at(dll.first);
        for (const std::string& function : dll.second)
            EXPECT_EQ(0u, exported.count(function)) << dll.first << " " << function;
    }
}

// A string of the version resource's Chinese (Simplified) Unicode table.
std::wstring VersionString(const std::vector<uint8_t>& info, const wchar_t* name)
{
    std::wstring path = std::wstring(L"\\StringFileInfo\\080404b0\\") + name;
    void* value = nullptr;
    UINT length = 0;
    if (!VerQueryValueW(info.data(), path.c_str(), &value, &length) || length == 0)
        return std::wstring();
    return static_cast<const wchar_t*>(value);
}

TEST(Release, VersionResourceNamesKestrum10InChineseSimplified)
{
    std::string ansiPath = KestrumExecutablePath();
    std::wstring path(ansiPath.begin(), ansiPath.end());
    DWORD size = GetFileVersionInfoSizeW(path.c_str(), nullptr);
    ASSERT_GT(size, 0u);
    std::vector<uint8_t> info(size);
    ASSERT_TRUE(GetFileVersionInfoW(path.c_str(), 0, size, info.data()));

    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueW(info.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
    EXPECT_EQ(VS_FFI_SIGNATURE, fixed->dwSignature);
    EXPECT_EQ(MAKELONG(0, 1), fixed->dwProductVersionMS);
    EXPECT_EQ(0u, fixed->dwProductVersionLS);
    EXPECT_EQ(MAKELONG(0, 1), fixed->dwFileVersionMS);
    EXPECT_EQ(static_cast<DWORD>(VFT_APP), fixed->dwFileType);

    DWORD* translation = nullptr;
    ASSERT_TRUE(VerQueryValueW(info.data(), L"\\VarFileInfo\\Translation",
                               reinterpret_cast<void**>(&translation), &length));
    ASSERT_EQ(4u, length);
    EXPECT_EQ(MAKELONG(2052, 1200), *translation);

    EXPECT_EQ(L"Kestrum", VersionString(info, L"ProductName"));
    EXPECT_EQ(L"1.0", VersionString(info, L"ProductVersion"));
    EXPECT_EQ(L"1.0", VersionString(info, L"FileVersion"));
    EXPECT_EQ(L"Kestrum.exe", VersionString(info, L"OriginalFilename"));
}

// ---------------------------------------------------------------- the manifest

const char kAssemblyV1[] = "urn:schemas-microsoft-com:asm.v1";
const char kAssemblyV3[] = "urn:schemas-microsoft-com:asm.v3";
const wchar_t kSettings2005[] = L"http://schemas.microsoft.com/SMI/2005/WindowsSettings";
const wchar_t kSettings2016[] = L"http://schemas.microsoft.com/SMI/2016/WindowsSettings";

// One element of the manifest: its name, the namespace its xmlns gives it,
// and its attributes.
struct ManifestElement {
    std::string name;
    std::string space;
    std::map<std::string, std::string> attributes;
};

// The manifest's text.
std::string ManifestText()
{
    ResourceBytes manifest = FindKestrumResource(RT_MANIFEST, 1);
    if (manifest.data == nullptr)
        return std::string();
    return std::string(reinterpret_cast<const char*>(manifest.data), manifest.size);
}

// Reads the start tag at `text[at]` (past its '<') into `element`; true when
// it closes itself. `at` ends past the tag's '>'.
bool ReadStartTag(const std::string& text, size_t* at, ManifestElement* element)
{
    size_t end = text.find('>', *at);
    std::string tag = text.substr(*at, end - *at);
    *at = end == std::string::npos ? text.size() : end + 1;
    bool closes = !tag.empty() && tag.back() == '/';
    size_t nameEnd = tag.find_first_of(" \t\r\n/");
    element->name = tag.substr(0, nameEnd);
    for (size_t equals = tag.find('=', nameEnd); equals != std::string::npos;
         equals = tag.find('=', equals + 1)) {
        size_t nameStart = tag.find_last_of(" \t\r\n", equals) + 1;
        size_t open = tag.find('"', equals);
        size_t close = tag.find('"', open + 1);
        if (open == std::string::npos || close == std::string::npos)
            break;
        element->attributes[tag.substr(nameStart, equals - nameStart)] =
            tag.substr(open + 1, close - open - 1);
        equals = close;
    }
    return closes;
}

// The manifest's elements in document order, each in the namespace that
// its own xmlns or its nearest ancestor's gives it. Declarations and
// comments are skipped; text is not kept.
std::vector<ManifestElement> ManifestElements(const std::string& text)
{
    std::vector<ManifestElement> elements;
    std::vector<std::string> spaces;  // of the open elements
    for (size_t at = text.find('<'); at != std::string::npos; at = text.find('<', at)) {
        ++at;
        if (text.compare(at, 1, "?") == 0 || text.compare(at, 3, "!--") == 0) {
            at = text.find('>', at);
            continue;
        }
        if (text.compare(at, 1, "/") == 0) {
            if (!spaces.empty())
                spaces.pop_back();
            continue;
        }
        ManifestElement element;
        bool closes = ReadStartTag(text, &at, &element);
        auto declared = element.attributes.find("xmlns");
        element.space = declared != element.attributes.end() ? declared->second
                        : spaces.empty()                     ? std::string()
                                                             : spaces.back();
        if (!closes)
            spaces.push_back(element.space);
        elements.push_back(element);
    }
    return elements;
}

// The manifest's first element named `name`, or one with no name.
ManifestElement FindManifestElement(const std::string& name)
{
    for (const ManifestElement& element : ManifestElements(ManifestText()))
        if (element.name == name)
            return element;
    return ManifestElement();
}

// Plain ASCII, so that every loader, whatever it takes the encoding to be,
// reads the same characters; no byte-order mark.
TEST(Release, ManifestIsAsciiXml)
{
    std::string text = ManifestText();
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(0u, text.find("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"));
    for (size_t i = 0; i < text.size(); ++i)
        EXPECT_LT(static_cast<unsigned char>(text[i]), 0x80) << "byte " << i;
}

// Windows XP SP3's loader refuses to start a program whose manifest has an
// element of the asm.v1 namespace that it does not know ("the application
// configuration is incorrect"), and skips an element of another namespace
// with all it holds: the DPI declarations are that, in the asm.v3
// namespace's application element. The elements of asm.v1 it knows, of those
// an application manifest may hold; a prefixed name would hide its
// namespace from this reading, so none is allowed.
const std::set<std::string> kAsmV1ElementsOfWindowsXp = {
    "assembly", "assemblyIdentity", "description", "noInherit",
    "dependency", "dependentAssembly", "file",
};

TEST(Release, ManifestHoldsInTheAsmV1NamespaceOnlyWhatWindowsXpSp3Knows)
{
    std::vector<ManifestElement> elements = ManifestElements(ManifestText());
    ASSERT_FALSE(elements.empty());
    EXPECT_EQ("assembly", elements[0].name);
    EXPECT_EQ(kAssemblyV1, elements[0].space);
    EXPECT_EQ("1.0", elements[0].attributes["manifestVersion"]);
    for (const ManifestElement& element : elements) {
        EXPECT_EQ(std::string::npos, element.name.find(':')) << element.name;
        if (element.space == kAssemblyV1) {
            EXPECT_EQ(1u, kAsmV1ElementsOfWindowsXp.count(element.name)) << element.name;
        }
    }
    EXPECT_EQ(kAssemblyV3, FindManifestElement("application").space);
}

TEST(Release, ManifestAsksForNoElevation)
{
    EXPECT_EQ("x86", FindManifestElement("assemblyIdentity").attributes["processorArchitecture"]);
    ManifestElement level = FindManifestElement("requestedExecutionLevel");
    EXPECT_EQ(kAssemblyV3, level.space);
    EXPECT_EQ("asInvoker", level.attributes["level"]);
    EXPECT_EQ("false", level.attributes["uiAccess"]);
}

// A setting of the manifest as the platform's own loader reads it from the
// executable (an activation context made from its manifest resource).
std::wstring ManifestSetting(const wchar_t* space, const wchar_t* name)
{
    std::wstring path;
    for (char c : KestrumExecutablePath())
        path += static_cast<wchar_t>(static_cast<unsigned char>(c));
    ACTCTXW request = {};
    request.cbSize = sizeof request;
    request.dwFlags = ACTCTX_FLAG_RESOURCE_NAME_VALID;
    request.lpSource = path.c_str();
    request.lpResourceName = MAKEINTRESOURCEW(1);
    HANDLE context = CreateActCtxW(&request);
    if (context == INVALID_HANDLE_VALUE)
        return L"(no activation context: error " + std::to_wstring(GetLastError()) + L")";
    wchar_t value[64] = L"";
    SIZE_T written = 0;
    if (!QueryActCtxSettingsW(0, context, space, name, value, 64, &written))
        value[0] = 0;
    ReleaseActCtx(context);
    return value;
}

// Per-monitor v2 where the system has it (Windows 10 1703), per-monitor
// where it takes the list but not its first entry (1607, which then ignores
// dpiAware). Before that, dpiAware: per-monitor from Windows 8.1; Windows 8
// takes a value that begins with "true" as aware of the system's DPI, and
// Windows 7 and Vista the element whatever it holds.
TEST(Release, ManifestDeclaresPerMonitorV2AwarenessAndSystemAwarenessBefore)
{
    EXPECT_EQ(L"PerMonitorV2, PerMonitor", ManifestSetting(kSettings2016, L"dpiAwareness"));
    EXPECT_EQ(L"true/pm", ManifestSetting(kSettings2005, L"dpiAware"));
}

}  // namespace
