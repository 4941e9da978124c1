// Kestrum - test that the built executable holds exactly the program's
// resources (the menu, the About box, the icon group and its images, the
// close mark) and each of them only in Chinese (Simplified).
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "resources/resource.h"
#include "tests/resources/exe_resources.h"

namespace {

// Lists every resource in the executable and compares the list with the expected one. AllResources
// enumerates the types, AddType the names of each type, AddName the languages of each name, and
// AddLanguage appends one entry; the address of the result vector travels through all three as the
// LONG_PTR argument. Both lists are sorted before the comparison, so enumeration order does not
// matter, but a missing, extra or repeated entry fails.
struct ResourceEntry {
    uintptr_t type;  // numeric types only; a named type is recorded as 0
    uintptr_t id;    // likewise
    WORD language;
};

bool operator<(const ResourceEntry& a, const ResourceEntry& b)
{
    return a.type != b.type ? a.type < b.type : a.id != b.id ? a.id < b.id : a.language < b.language;
}

bool operator==(const ResourceEntry& a, const ResourceEntry& b)
{
    return a.type == b.type && a.id == b.id && a.language == b.language;
}

uintptr_t NumberOf(LPCWSTR name)
{
    // No expected entry has type 0, so a resource of a named type makes the comparison fail.
    return IS_INTRESOURCE(name) ? reinterpret_cast<uintptr_t>(name) : 0;
}

BOOL CALLBACK AddLanguage(HMODULE, LPCWSTR type, LPCWSTR name, WORD language, LONG_PTR found)
{
    reinterpret_cast<std::vector<ResourceEntry>*>(found)->push_back(
        {NumberOf(type), NumberOf(name), language});
    // TRUE keeps the enumeration going; FALSE would cut the list short.
    return TRUE;
}

BOOL CALLBACK AddName(HMODULE module, LPCWSTR type, LPWSTR name, LONG_PTR found)
{
    EnumResourceLanguagesW(module, type, name, AddLanguage, found);
    return TRUE;
}

BOOL CALLBACK AddType(HMODULE module, LPWSTR type, LONG_PTR found)
{
    EnumResourceNamesW(module, type, AddName, found);
    return TRUE;
}

std::vector<ResourceEntry> AllResources()
{
    std::vector<ResourceEntry> found;
    EnumResourceTypesW(KestrumModule(), AddType, reinterpret_cast<LONG_PTR>(&found));
    std::sort(found.begin(), found.end());
    return found;
}

uintptr_t TypeNumber(LPCSTR type)
{
    // The RT_ constants are small numbers cast to pointers, so casting back gives the number.
    return reinterpret_cast<uintptr_t>(type);
}

TEST(ResourceLanguages, OnlyTheProgramsResourcesEachInChineseSimplified)
{
    ASSERT_NE(KestrumModule(), nullptr);
    std::vector<ResourceEntry> expected = {
        {TypeNumber(RT_MENU), IDR_CONTEXTMENU, kResourceLanguage},
        {TypeNumber(RT_GROUP_ICON), IDI_LENS, kResourceLanguage},
        {TypeNumber(RT_DIALOG), IDD_ABOUT, kResourceLanguage},
        {TypeNumber(RT_BITMAP), IDB_CLOSEMARK, kResourceLanguage},
        {TypeNumber(RT_VERSION), VS_VERSION_INFO, kResourceLanguage},
        {TypeNumber(RT_MANIFEST), 1, kResourceLanguage},
    };
    // The image numbers come from the group itself, so an RT_ICON that the group does not list
    // counts as extra.
    std::vector<GroupEntry> icons = LensIconEntries();
    EXPECT_EQ(icons.size(), 6u);
    for (const GroupEntry& icon : icons)
        expected.push_back({TypeNumber(RT_ICON), icon.id, kResourceLanguage});
    std::sort(expected.begin(), expected.end());

    std::vector<ResourceEntry> found = AllResources();
    // Names the offending entry, which the plain true or false of the final comparison cannot do.
    for (const ResourceEntry& entry : found)
        EXPECT_EQ(entry.language, 2052) << "type " << entry.type << " number " << entry.id;
    EXPECT_TRUE(found == expected);
}

}  // namespace
