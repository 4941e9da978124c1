// Kestrum tests - keeps the platform's desktop process running for a whole
// test run. Wine starts its desktop process (explorer.exe /desktop) when a
// program first needs the desktop, and ends it about a second after the
// last program using it. The program that starts it hands it its standard
// error; were that a test program, CTest, which waits until every writer of
// a test's output has closed it, would wait for the desktop to end, long
// after the test had passed. Started first with no output of its own, this
// makes the desktop once and holds it until the wineserver ends.
//   desktop_keeper.exe READY_FILE   (written once the desktop is there)
#include <windows.h>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR commandLine, int)
{
    if (GetDesktopWindow() == nullptr)
        return 1;
    HANDLE ready = CreateFileA(commandLine, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
    if (ready != INVALID_HANDLE_VALUE)
        CloseHandle(ready);
    MSG message;
    while (GetMessageA(&message, nullptr, 0, 0) > 0)
        DispatchMessageA(&message);
    return 0;
}
