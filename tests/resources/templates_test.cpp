// Kestrum - tests of the menu and dialog templates in the built executable:
// the menu byte for byte, the About box's header, font and five controls,
// and that each line of text fits the control that shows it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "resources/resource.h"
#include "tests/resources/exe_resources.h"

namespace {

// Checks the menu and About box templates first as raw data, then as the windows and menus the
// system makes from them. The menu is compared word by word with a vector built here, where
// AppendText adds a string and its zero terminator, so empty text is one zero word. The dialog is
// decoded strictly in order by ReadDialog, which calls ReadControl for each control, and the
// results are compared with kAboutControls by position. The last test has the system create the
// box and measures its text in pixels.
void AppendText(std::vector<uint16_t>* words, const wchar_t* text)
{
    for (; *text; ++text)
        words->push_back(static_cast<uint16_t>(*text));
    words->push_back(0);
}

TEST(ContextMenu, TemplateHoldsExactlyThePopupAndItsThreeItems)
{
    std::vector<uint16_t> expected = {0, 0};  // version, header size
    // A popup entry has no identifier word, so its text follows the flags directly. MF_END marks
    // the last entry of a level: here the only top-level one, and below the Exit item.
    expected.push_back(MF_POPUP | MF_END);
    AppendText(&expected, L"POPUP");
    expected.push_back(0);
    expected.push_back(IDM_ABOUT);
    AppendText(&expected, L"\u5173\u4e8e(&A)...");
    expected.push_back(0);  // separator: no flags, no identifier, no text
    expected.push_back(0);
    AppendText(&expected, L"");
    expected.push_back(MF_END);
    expected.push_back(IDM_EXIT);
    AppendText(&expected, L"\u9000\u51fa(&X)");

    ResourceBytes menu = FindKestrumResource(RT_MENU, IDR_CONTEXTMENU);
    ASSERT_NE(menu.data, nullptr);
    // The size is in bytes, two for each word. Because it must match exactly, the loop cannot run
    // past the end and nothing can follow the last item.
    ASSERT_EQ(menu.size, expected.size() * 2);
    TemplateReader reader = ReaderOf(menu);
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(ReadWord(&reader), expected[i]) << "word " << i;
}

TEST(ContextMenu, ThePopupLoadsWithAboutAndExitEnabled)
{
    HMENU menu = LoadMenuA(KestrumModule(), MAKEINTRESOURCEA(IDR_CONTEXTMENU));
    ASSERT_NE(menu, nullptr);
    // LoadMenuA returns the outer menu, whose only entry is the popup that holds the items.
    HMENU popup = GetSubMenu(menu, 0);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(GetMenuItemCount(popup), 3);
    EXPECT_EQ(GetMenuItemID(popup, 0), static_cast<UINT>(IDM_ABOUT));
    EXPECT_EQ(GetMenuState(popup, 1, MF_BYPOSITION) & MF_SEPARATOR, static_cast<UINT>(MF_SEPARATOR));
    EXPECT_EQ(GetMenuItemID(popup, 2), static_cast<UINT>(IDM_EXIT));
    for (UINT id : {IDM_ABOUT, IDM_EXIT})
        EXPECT_EQ(GetMenuState(popup, id, MF_BYCOMMAND) & (MF_GRAYED | MF_CHECKED), 0u) << id;
    // -1 means that no item is the default one.
    EXPECT_EQ(GetMenuDefaultItem(popup, FALSE, 0), static_cast<UINT>(-1));
    // Destroys the popup too, since it is a submenu of this menu.
    DestroyMenu(menu);
}

// One control of the About box as its template gives it.
struct ControlTemplate {
    uint32_t style;
    uint32_t exStyle;
    int16_t x, y, cx, cy;
    uint16_t id;
    NameOrOrdinal windowClass;
    NameOrOrdinal title;
    // Only the size is read, not any data after it, so the next control is found correctly only
    // when this is 0.
    uint16_t creationDataSize;
};

struct DialogTemplate {
    uint32_t style;
    uint32_t exStyle;
    uint16_t controlCount;
    int16_t x, y, cx, cy;
    NameOrOrdinal menu;
    NameOrOrdinal windowClass;
    std::wstring caption;
    uint16_t pointSize;
    std::wstring face;
    std::vector<ControlTemplate> controls;
    bool overrun;
    // Stays 0 after an overrun, so test overrun first.
    size_t unreadBytes;
};

ControlTemplate ReadControl(TemplateReader* reader)
{
    // Each control starts on a four-byte boundary, but the texts before it can end between two.
    // With the expected contents, the second control ends at offset 110 and the third starts at
    // 112.
    AlignToDword(reader);
    ControlTemplate control;
    control.style = ReadDword(reader);
    control.exStyle = ReadDword(reader);
    control.x = ReadShort(reader);
    control.y = ReadShort(reader);
    control.cx = ReadShort(reader);
    control.cy = ReadShort(reader);
    control.id = ReadWord(reader);
    control.windowClass = ReadNameOrOrdinal(reader);
    control.title = ReadNameOrOrdinal(reader);
    control.creationDataSize = ReadWord(reader);
    return control;
}

// Reads a classic (not extended) dialog template with DS_SETFONT.
DialogTemplate ReadDialog(ResourceBytes bytes)
{
    TemplateReader reader = ReaderOf(bytes);
    DialogTemplate dialog;
    dialog.style = ReadDword(&reader);
    dialog.exStyle = ReadDword(&reader);
    dialog.controlCount = ReadWord(&reader);
    dialog.x = ReadShort(&reader);
    dialog.y = ReadShort(&reader);
    dialog.cx = ReadShort(&reader);
    dialog.cy = ReadShort(&reader);
    dialog.menu = ReadNameOrOrdinal(&reader);
    dialog.windowClass = ReadNameOrOrdinal(&reader);
    dialog.caption = ReadText(&reader);
    // The point size and face name are present only because the style has DS_SETFONT. In a
    // template without it, these two reads would consume the start of the first control.
    dialog.pointSize = ReadWord(&reader);
    dialog.face = ReadText(&reader);
    // The count comes from the data, so an overrun also ends the loop. The control being read at
    // that moment is still added, with zeros for what was missing.
    for (uint16_t i = 0; i < dialog.controlCount && !reader.overrun; ++i)
        dialog.controls.push_back(ReadControl(&reader));
    dialog.overrun = reader.overrun;
    // The last step is always a successful read, never an alignment, so the offset is at most the
    // size and the subtraction cannot wrap.
    dialog.unreadBytes = reader.overrun ? 0 : reader.size - reader.offset;
    return dialog;
}

DialogTemplate AboutTemplate()
{
    return ReadDialog(FindKestrumResource(RT_DIALOG, IDD_ABOUT));
}

TEST(AboutBox, HeaderIsABorderlessPopupWithTheSongFont)
{
    // Tells a missing resource apart from a damaged one; both would otherwise show up only as an
    // overrun.
    ASSERT_NE(FindKestrumResource(RT_DIALOG, IDD_ABOUT).data, nullptr);
    DialogTemplate dialog = AboutTemplate();
    ASSERT_FALSE(dialog.overrun);
    // Also tells the classic template from an extended one, which starts
    // with 1, 0xFFFF.
    EXPECT_EQ(dialog.style, static_cast<uint32_t>(WS_POPUP | DS_SETFONT));
    EXPECT_EQ(dialog.exStyle, 0u);
    EXPECT_EQ(dialog.controlCount, 5);
    EXPECT_EQ(dialog.x, 0);
    EXPECT_EQ(dialog.y, 0);
    EXPECT_EQ(dialog.cx, 121);
    EXPECT_EQ(dialog.cy, 60);
    EXPECT_FALSE(dialog.menu.isOrdinal);
    EXPECT_EQ(dialog.menu.text, L"");
    EXPECT_FALSE(dialog.windowClass.isOrdinal);
    EXPECT_EQ(dialog.windowClass.text, L"");
    EXPECT_EQ(dialog.caption, L"");
    EXPECT_EQ(dialog.pointSize, 9);
    EXPECT_EQ(dialog.face, L"\u5b8b\u4f53");
    // Up to three bytes may pad the template to a four-byte boundary; more would be data that the
    // reader did not account for.
    EXPECT_LE(dialog.unreadBytes, 3u) << "bytes after the last control";
}

struct ControlCase {
    uint32_t style;
    int16_t x, y, cx, cy;
    uint16_t imageOrdinal;  // 0: the control shows text
};

// In creation order, with positions and sizes in dialog units, not pixels.
const ControlCase kAboutControls[] = {
    {0x50000003u, 7, 15, 20, 20, IDI_LENS},
    {0x50020000u, 31, 11, 77, 8, 0},
    {0x50020000u, 39, 27, 53, 8, 0},
    {0x50020000u, 21, 44, 93, 8, 0},
    {0x5000000Eu, 115, 1, 5, 5, IDB_CLOSEMARK},
};

TEST(AboutBox, FiveStaticControlsInCreationOrder)
{
    DialogTemplate dialog = AboutTemplate();
    ASSERT_FALSE(dialog.overrun);
    ASSERT_EQ(dialog.controls.size(), 5u);
    for (size_t i = 0; i < 5; ++i) {
        const ControlTemplate& control = dialog.controls[i];
        const ControlCase& expected = kAboutControls[i];
        SCOPED_TRACE("control " + std::to_string(i + 1));
        EXPECT_EQ(control.style, expected.style);
        EXPECT_EQ(control.exStyle, 0u);
        EXPECT_EQ(control.x, expected.x);
        EXPECT_EQ(control.y, expected.y);
        EXPECT_EQ(control.cx, expected.cx);
        EXPECT_EQ(control.cy, expected.cy);
        EXPECT_EQ(control.id, 0xFFFF);
        EXPECT_TRUE(control.windowClass.isOrdinal);
        EXPECT_EQ(control.windowClass.ordinal, 0x0082);
        EXPECT_EQ(control.creationDataSize, 0);
        // An image control's title is the number of its icon or bitmap; a text control's title is
        // the string itself.
        EXPECT_EQ(control.title.isOrdinal, expected.imageOrdinal != 0);
        if (expected.imageOrdinal != 0)
            EXPECT_EQ(control.title.ordinal, expected.imageOrdinal);
        else
            EXPECT_FALSE(control.title.text.empty());
    }
}

TEST(AboutBox, VersionCreditAndContactLines)
{
    DialogTemplate dialog = AboutTemplate();
    // Guards the fixed indexes used below.
    ASSERT_EQ(dialog.controls.size(), 5u);
    EXPECT_EQ(dialog.controls[1].title.text, L"Kestrum V1.0");
    const std::wstring& contact = dialog.controls[3].title.text;
    // The address ends the line, at a domain kept for examples.
    size_t at = contact.find(L'@');
    ASSERT_NE(at, std::wstring::npos) << "the contact line gives an e-mail address";
    EXPECT_GT(at, 0u);
    // Everything after the @ must equal one of the domains, so even a trailing space or full stop
    // fails.
    std::wstring domain = contact.substr(at + 1);
    EXPECT_TRUE(domain == L"example.com" || domain == L"example.org" || domain == L"example.net");
    // The lines are Chinese: each holds a character beyond Latin script.
    for (size_t i : {2, 3}) {
        const std::wstring& text = dialog.controls[i].title.text;
        // One character from the main block of Chinese ideographs is enough. Full-width
        // punctuation lies outside that range and does not count.
        bool hasHan = false;
        for (wchar_t c : text)
            hasHan = hasHan || (c >= 0x4E00 && c <= 0x9FFF);
        EXPECT_TRUE(hasHan) << "control " << i + 1;
    }
}

// Width and height in pixels that a control's text needs in its own font.
SIZE TextExtent(HWND control)
{
    wchar_t text[128] = {};
    int length = GetWindowTextW(control, text, 128);
    HDC dc = GetDC(control);
    // A fresh device context has the system font selected, so without this step the text would be
    // measured in the wrong font.
    HGDIOBJ font = reinterpret_cast<HGDIOBJ>(SendMessageW(control, WM_GETFONT, 0, 0));
    HGDIOBJ prior = SelectObject(dc, font);
    SIZE extent = {};
    GetTextExtentPoint32W(dc, text, length, &extent);
    // The font is the control's, not this function's, so it is deselected before the context is
    // released and never deleted here.
    SelectObject(dc, prior);
    ReleaseDC(control, dc);
    return extent;
}

// The box made from its template, never shown, under the Chinese system
// locale the test runs with: each text control is as large as its template
// says, and its text fits within it on one line (a static control wraps
// what does not, and the second line falls outside its 8 units).
TEST(AboutBox, EachTextFitsItsControl)
{
    ResourceBytes about = FindKestrumResource(RT_DIALOG, IDD_ABOUT);
    ASSERT_NE(about.data, nullptr);
    DialogTemplate dialog = ReadDialog(about);
    ASSERT_EQ(dialog.controls.size(), 5u);
    // The template's style lacks WS_VISIBLE, so the box is created hidden. The call returns at
    // once, without a message loop, and the test must destroy the window itself.
    HWND box = CreateDialogIndirectParamW(
        KestrumModule(), reinterpret_cast<LPCDLGTEMPLATEW>(about.data), nullptr, nullptr, 0);
    ASSERT_NE(box, nullptr);
    size_t index = 0;
    // Children are walked in creation order, which is the template's order, so index picks the
    // matching control. The limit of 5 keeps it inside the vector.
    for (HWND control = GetWindow(box, GW_CHILD); control && index < 5;
         control = GetWindow(control, GW_HWNDNEXT), ++index) {
        const ControlTemplate& made = dialog.controls[index];
        if (made.title.isOrdinal)
            continue;
        SCOPED_TRACE("control " + std::to_string(index + 1));
        wchar_t text[128] = {};
        GetWindowTextW(control, text, 128);
        EXPECT_EQ(made.title.text, text);
        RECT units = {0, 0, made.cx, made.cy};
        // Dialog units depend on the font of the box, so the box does the conversion. The
        // rectangle starts at 0, so right and bottom become the width and height in pixels.
        MapDialogRect(box, &units);
        RECT client;
        GetClientRect(control, &client);
        EXPECT_EQ(client.right, units.right);
        SIZE extent = TextExtent(control);
        // An empty text would pass the two fit checks below without proving anything.
        EXPECT_GT(extent.cx, 0);
        EXPECT_LE(extent.cx, client.right);
        EXPECT_LE(extent.cy, client.bottom);
    }
    // Catches a box with fewer controls than the template, for which the loop would just end
    // early.
    EXPECT_EQ(index, 5u);
    DestroyWindow(box);
}

}  // namespace
