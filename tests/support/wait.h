// Kestrum tests - waiting for what another program or the platform does:
// polls with the calling thread's window messages handled in between.
#pragma once

#include <windows.h>

#include <functional>

// Generous default for anything the tests wait on; the machines are shared.
constexpr DWORD kWaitTimeoutMs = 20000;

// Polls `condition` until it holds or `timeoutMs` has passed, handling the
// calling thread's window messages in between. True when it held.
bool WaitUntil(const std::function<bool()>& condition, DWORD timeoutMs = kWaitTimeoutMs);

// Handles every message waiting for the calling thread's windows.
void PumpMessages();
