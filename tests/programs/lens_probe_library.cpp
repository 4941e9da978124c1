// Kestrum tests - the lens probe library, for the tests and the drag
// benchmark alike. Hooked into the lens's thread, it wraps the lens's window
// procedure and counts and times the paints, key-downs and mouse moves the
// lens handles, however they arrive. When asked, it counts the GDI and USER
// objects the lens process holds, from inside that process and between two
// of its messages, so that no paint or menu of the lens runs while it
// counts. It also watches the program's own DeleteObject calls for objects
// still selected into a DC.
//
// The walks below lean on how Wine numbers its handles, and so count only
// there (GetGuiResources counts on Windows):
// - GDI handles are indexes into the process's own table, below 0x10000,
//   with a generation in the high word; a handle with a zero high word
//   names the entry whatever its generation.
// - USER handles are 0x20 + 2 * index up to 0xffef, a zero high word again
//   taking any generation. The session shares one table, but a menu or an
//   icon resolves only in the process that made it.
#include <windows.h>

#include "tests/programs/lens_probe_shared.h"

namespace {

const UINT kGdiHandleSlots = 0x10000;
const UINT kFirstUserHandle = 0x20;
const UINT kLastUserHandle = 0xffef;

LensProbeShared* shared;  // the lens's mapping, once found
HANDLE paintsReached;     // the event set when the paints reach their target
WNDPROC lensWndProc;      // the lens's own window procedure, which the wrapper calls
POINT lastPointer = {-100000, -100000};  // screen place of the latest WM_MOUSEMOVE

// The lens's mapping, made by the hooking side before it hooked the probe
// in; null in any other process. The view keeps the mapping alive.
LensProbeShared* MapShared()
{
    HANDLE mapping = OpenFileMappingA(FILE_MAP_WRITE, FALSE,
                                      LensProbeMappingName(GetCurrentProcessId()).c_str());
    void* view = mapping != nullptr
                     ? MapViewOfFile(mapping, FILE_MAP_WRITE, 0, 0, sizeof(LensProbeShared))
                     : nullptr;
    if (mapping != nullptr)
        CloseHandle(mapping);
    paintsReached = OpenEventA(EVENT_MODIFY_STATE, FALSE,
                               LensProbePaintsEventName(GetCurrentProcessId()).c_str());
    return static_cast<LensProbeShared*>(view);
}

template <typename Handle>
Handle HandleOfValue(UINT value)
{
    return reinterpret_cast<Handle>(static_cast<UINT_PTR>(value));
}

// ---------------------------------------------------------------- GDI

void CountGdiObjects(LONG* byType)
{
    for (int type = 0; type < kGdiObjectTypes; ++type)
        byType[type] = 0;
    for (UINT index = 1; index < kGdiHandleSlots; ++index) {
        DWORD type = GetObjectType(HandleOfValue<HGDIOBJ>(index));
        if (type > 0 && type < kGdiObjectTypes)
            ++byType[type];
    }
}

bool IsStockObject(HGDIOBJ object)
{
    for (int stock = WHITE_BRUSH; stock <= DC_PEN; ++stock)
        if (GetStockObject(stock) == object)
            return true;
    return false;
}

// Whether the object is what some DC of the process has selected now.
bool IsSelectedIntoADc(HGDIOBJ object)
{
    DWORD type = GetObjectType(object);
    if (type == OBJ_EXTPEN)
        type = OBJ_PEN;
    if (type != OBJ_BITMAP && type != OBJ_PEN && type != OBJ_BRUSH && type != OBJ_FONT &&
        type != OBJ_PAL)
        return false;
    if (IsStockObject(object))
        return false;
    for (UINT index = 1; index < kGdiHandleSlots; ++index) {
        HDC dc = HandleOfValue<HDC>(index);
        DWORD dcType = GetObjectType(dc);
        if ((dcType == OBJ_DC || dcType == OBJ_MEMDC) && GetCurrentObject(dc, type) == object)
            return true;
    }
    return false;
}

// Windows refuses to delete an object selected into a DC, and the object
// stays; Wine deletes it once it is deselected. So the probe notes such
// deletes as they are made. Its own call goes through its own import
// table, to the platform's DeleteObject.
BOOL WINAPI WatchedDeleteObject(HGDIOBJ object)
{
    shared->deletes = shared->deletes + 1;
    if (IsSelectedIntoADc(object))
        shared->deletesOfSelected = shared->deletesOfSelected + 1;
    return DeleteObject(object);
}

// Points an import table slot that holds the platform's DeleteObject at
// WatchedDeleteObject; false for any other slot.
bool RouteToWatchedDelete(IMAGE_THUNK_DATA* slot)
{
    if (slot->u1.Function != reinterpret_cast<UINT_PTR>(&DeleteObject))
        return false;
    DWORD protection;
    if (!VirtualProtect(slot, sizeof *slot, PAGE_READWRITE, &protection))
        return false;
    slot->u1.Function = reinterpret_cast<UINT_PTR>(&WatchedDeleteObject);
    VirtualProtect(slot, sizeof *slot, protection, &protection);
    return true;
}

// Routes the program's own DeleteObject calls, those through the import
// table of its executable, to WatchedDeleteObject; the platform's calls
// inside its DLLs are left alone.
bool WatchDeletes()
{
    BYTE* image = reinterpret_cast<BYTE*>(GetModuleHandleA(nullptr));
    const IMAGE_NT_HEADERS* headers = reinterpret_cast<const IMAGE_NT_HEADERS*>(
        image + reinterpret_cast<const IMAGE_DOS_HEADER*>(image)->e_lfanew);
    const IMAGE_DATA_DIRECTORY& imports =
        headers->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    bool watching = false;
    for (const IMAGE_IMPORT_DESCRIPTOR* library =
             reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(image + imports.VirtualAddress);
         library->Name != 0; ++library) {
        for (IMAGE_THUNK_DATA* slot =
                 reinterpret_cast<IMAGE_THUNK_DATA*>(image + library->FirstThunk);
             slot->u1.Function != 0; ++slot)
            watching = RouteToWatchedDelete(slot) || watching;
    }
    return watching;
}

// ---------------------------------------------------------------- USER

BOOL CALLBACK CountWindow(HWND, LPARAM count)
{
    ++*reinterpret_cast<LONG*>(count);
    return TRUE;
}

// A window of this process and all its descendants.
void CountWindowTree(HWND top, LONG* windows)
{
    DWORD owner = 0;
    GetWindowThreadProcessId(top, &owner);
    if (owner != GetCurrentProcessId())
        return;
    ++*windows;
    EnumChildWindows(top, CountWindow, reinterpret_cast<LPARAM>(windows));
}

BOOL CALLBACK CountTopLevelTree(HWND top, LPARAM windows)
{
    CountWindowTree(top, reinterpret_cast<LONG*>(windows));
    return TRUE;
}

// Every window hangs below the desktop window or the message-only one:
// the top-level windows (dialogs and popup menus among them), the
// message-only windows, and the descendants of both.
LONG CountOwnWindows()
{
    LONG windows = 0;
    EnumWindows(CountTopLevelTree, reinterpret_cast<LPARAM>(&windows));
    HWND messageOnly = nullptr;
    while ((messageOnly = FindWindowExA(HWND_MESSAGE, messageOnly, nullptr, nullptr)) != nullptr)
        CountWindowTree(messageOnly, &windows);
    return windows;
}

// Menus, icons and cursors: the USER handles that resolve as such here.
// Drawing into a 1 x 1 context asks whether a handle is an icon without
// making objects, as GetIconInfo's copies of its bitmaps would.
void CountOwnMenusAndIcons(LONG* menus, LONG* icons)
{
    *menus = 0;
    *icons = 0;
    HDC canvas = CreateCompatibleDC(nullptr);
    for (UINT value = kFirstUserHandle; value <= kLastUserHandle; value += 2) {
        if (IsMenu(HandleOfValue<HMENU>(value)))
            ++*menus;
        else if (DrawIconEx(canvas, 0, 0, HandleOfValue<HICON>(value), 1, 1, 0, nullptr,
                            DI_NORMAL))
            ++*icons;
    }
    DeleteDC(canvas);
}

// ---------------------------------------------------------------- what the lens handles

// Whether a mouse move takes the pointer to a new screen place. The platform
// also sends moves of its own at the place of the last one, as when a window
// moves under the pointer.
bool MovesToNewPlace(HWND hwnd, LPARAM lParam)
{
    POINT pointer = {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
    ClientToScreen(hwnd, &pointer);
    bool moved = pointer.x != lastPointer.x || pointer.y != lastPointer.y;
    lastPointer = pointer;
    return moved;
}

void CountMove(bool repeated, LONGLONG started, LONGLONG done)
{
    if (repeated) {
        shared->repeatedMoves = shared->repeatedMoves + 1;
        return;
    }
    shared->moves = shared->moves + 1;
    shared->paintsAtLastMove = shared->paints;
    shared->lastMoveDone = done;
    shared->moveTicks = shared->moveTicks + (done - started);
}

void CountPaint(LONGLONG started, LONGLONG done)
{
    shared->paints = shared->paints + 1;
    if (shared->paints == shared->paintsAtLastMove + 1)
        shared->firstPaintDone = done;
    shared->paintTicks = shared->paintTicks + (done - started);
    if (shared->paints == shared->paintTarget && paintsReached != nullptr)
        SetEvent(paintsReached);
}

// Shift (1) and Ctrl (2), as the message being handled has them.
LONG HeldModifiers()
{
    return (GetKeyState(VK_SHIFT) < 0 ? 1 : 0) | (GetKeyState(VK_CONTROL) < 0 ? 2 : 0);
}

// The key state is the message's while the window procedure handles it.
void CountKeyDown(WPARAM key, LONG modifiers)
{
    shared->lastKeyDown = static_cast<LONG>(key);
    shared->lastKeyModifiers = modifiers;
    shared->keyDowns = shared->keyDowns + 1;
}

LRESULT CALLBACK ProbeWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    bool repeatedMove = message == WM_MOUSEMOVE && !MovesToNewPlace(hwnd, lParam);
    LONG modifiers = message == WM_KEYDOWN ? HeldModifiers() : 0;
    LONGLONG started = ProbeTicks();
    LRESULT result = CallWindowProcA(lensWndProc, hwnd, message, wParam, lParam);
    LONGLONG done = ProbeTicks();
    if (message == WM_MOUSEMOVE)
        CountMove(repeatedMove, started, done);
    else if (message == WM_PAINT)
        CountPaint(started, done);
    else if (message == WM_KEYDOWN)
        CountKeyDown(wParam, modifiers);
    return result;
}

// ---------------------------------------------------------------- requests

void AnswerRequest(LensProbeShared* probe)
{
    LONG request = probe->requests;
    if (probe->answers == request)
        return;
    CountGdiObjects(probe->gdiObjects);
    CountOwnMenusAndIcons(&probe->menus, &probe->icons);
    probe->windows = CountOwnWindows();
    MemoryBarrier();
    probe->answers = request;
}

// The library stays loaded once it has run in the lens: the program's
// DeleteObject calls and its window's messages pass through it, and the
// hooking side may unhook it while the lens still runs.
void AttachOnce(LensProbeShared* probe)
{
    if (probe->attached)
        return;
    HMODULE self;
    GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_PIN,
                       reinterpret_cast<LPCSTR>(&MapShared), &self);
    probe->watchingDeletes = probe->watchDeletes != 0 && WatchDeletes();
    lensWndProc = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(
        probe->lens, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ProbeWndProc)));
    probe->wrapped = lensWndProc != nullptr;
    probe->attached = 1;
}

}  // namespace

// WH_GETMESSAGE hook for the lens's thread: its first call wraps the lens's
// window procedure; every call answers the hooking side's requests.
extern "C" __declspec(dllexport) LRESULT CALLBACK LensProbeGetMessageHook(int code, WPARAM wParam,
                                                                        LPARAM lParam)
{
    if (code == HC_ACTION && shared == nullptr)
        shared = MapShared();
    if (code == HC_ACTION && shared != nullptr) {
        AttachOnce(shared);
        AnswerRequest(shared);
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}
