// Kestrum tests - waiting, with the thread's messages handled meanwhile.
#include "tests/support/wait.h"

namespace {

// Between two looks at what is awaited.
const DWORD kPollIntervalMs = 20;

}  // namespace

void PumpMessages()
{
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
}

bool WaitUntil(const std::function<bool()>& condition, DWORD timeoutMs)
{
    DWORD start = GetTickCount();
    for (;;) {
        if (condition())
            return true;
        if (GetTickCount() - start > timeoutMs)
            return false;
        PumpMessages();
        Sleep(kPollIntervalMs);
    }
}
