// Kestrum drag benchmark - the probe library. Hooked into the lens's thread,
// it wraps the lens's window procedure and counts every paint and mouse move
// the lens handles, however the message arrives (posted, sent or generated).
#include <windows.h>

#include "bench/drag_probe.h"

namespace {

// The benchmark's counters, mapped into this process on first use, and the
// event it waits on for paints.
DragProbeCounters* counters;
HANDLE paintsReached;

// The lens's own window procedure, which the wrapper hands every message to.
WNDPROC lensWndProc;

// Screen place of the pointer in the latest WM_MOUSEMOVE.
POINT lastPointer = {-100000, -100000};

LONGLONG Now()
{
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return now.QuadPart;
}

DragProbeCounters* MappedCounters()
{
    if (counters != nullptr)
        return counters;
    HANDLE mapping = OpenFileMappingA(FILE_MAP_WRITE, FALSE, kDragProbeMappingName);
    if (mapping == nullptr)
        return nullptr;
    counters = static_cast<DragProbeCounters*>(
        MapViewOfFile(mapping, FILE_MAP_WRITE, 0, 0, sizeof(DragProbeCounters)));
    CloseHandle(mapping);  // the view keeps the mapping alive
    paintsReached = OpenEventA(EVENT_MODIFY_STATE, FALSE, kDragProbePaintsEventName);
    return counters;
}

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

void CountHandledMessage(UINT message, bool repeatedMove, LONGLONG started, LONGLONG done)
{
    if (repeatedMove) {
        counters->repeatedMoves = counters->repeatedMoves + 1;
    } else if (message == WM_MOUSEMOVE) {
        counters->moves = counters->moves + 1;
        counters->paintsAtLastMove = counters->paints;
        counters->lastMoveDone = done;
        counters->moveTicks = counters->moveTicks + (done - started);
    } else if (message == WM_PAINT) {
        counters->paints = counters->paints + 1;
        if (counters->paints == counters->paintsAtLastMove + 1)
            counters->firstPaintDone = done;
        counters->paintTicks = counters->paintTicks + (done - started);
        if (counters->paints == counters->paintTarget && paintsReached != nullptr)
            SetEvent(paintsReached);
    }
}

LRESULT CALLBACK ProbeWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    bool repeatedMove = message == WM_MOUSEMOVE && !MovesToNewPlace(hwnd, lParam);
    LONGLONG started = Now();
    LRESULT result = CallWindowProcA(lensWndProc, hwnd, message, wParam, lParam);
    CountHandledMessage(message, repeatedMove, started, Now());
    return result;
}

// Wraps the lens's window procedure, once, from the lens's own thread. The
// library pins itself first: the wrapper must outlive the hook.
void WrapLensOnce()
{
    DragProbeCounters* mapped = MappedCounters();
    if (mapped == nullptr || mapped->wrapped || mapped->lens == nullptr)
        return;
    HMODULE self;
    GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_PIN,
                       reinterpret_cast<LPCSTR>(&ProbeWndProc), &self);
    lensWndProc = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(
        mapped->lens, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ProbeWndProc)));
    mapped->wrapped = lensWndProc != nullptr;
}

}  // namespace

// WH_GETMESSAGE hook for the lens's thread: its first call wraps the lens.
extern "C" __declspec(dllexport) LRESULT CALLBACK DragProbeGetMessageHook(int code, WPARAM wParam,
                                                                        LPARAM lParam)
{
    if (code == HC_ACTION)
        WrapLensOnce();
    return CallNextHookEx(nullptr, code, wParam, lParam);
}
