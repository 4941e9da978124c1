// Kestrum tests - the start of every GoogleTest program.
#include <gtest/gtest.h>
#include <windows.h>
#include <tlhelp32.h>

#include <cstdio>
#include <vector>

namespace {

// How long the other threads may take to end once the tests have run.
const DWORD kThreadsEndMs = 5000;

struct TestRun {
    int argc;
    char** argv;
    int result;
    HANDLE done;
};

DWORD WINAPI RunTests(LPVOID param)
{
    TestRun* run = static_cast<TestRun*>(param);
    ::testing::InitGoogleTest(&run->argc, run->argv);
    run->result = RUN_ALL_TESTS();
    SetEvent(run->done);
    return 0;
}

// The other threads of this process, opened to wait on.
std::vector<HANDLE> OpenOtherThreads()
{
    std::vector<HANDLE> threads;
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    if (snapshot == INVALID_HANDLE_VALUE)
        return threads;
    THREADENTRY32 entry = {};
    entry.dwSize = sizeof entry;
    for (BOOL more = Thread32First(snapshot, &entry); more;
         more = Thread32Next(snapshot, &entry)) {
        if (entry.th32OwnerProcessID != GetCurrentProcessId() ||
            entry.th32ThreadID == GetCurrentThreadId())
            continue;
        HANDLE thread = OpenThread(SYNCHRONIZE, FALSE, entry.th32ThreadID);
        if (thread != nullptr)
            threads.push_back(thread);
    }
    CloseHandle(snapshot);
    return threads;
}

void WaitForOtherThreadsToEnd()
{
    std::vector<HANDLE> others = OpenOtherThreads();
    if (!others.empty() &&
        WaitForMultipleObjects(static_cast<DWORD>(others.size()), others.data(), TRUE,
                               kThreadsEndMs) == WAIT_TIMEOUT)
        std::fprintf(stderr, "%u other threads had not ended %lu ms after the tests\n",
                     static_cast<unsigned>(others.size()), kThreadsEndMs);
    for (HANDLE thread : others)
        CloseHandle(thread);
}

}  // namespace

// GoogleTest keeps a watcher thread waiting on each thread that ran tests,
// to free its thread-locals. Under Wine, a process that exits while such a
// thread waits crashes now and then in Wine's own thread teardown (SIGSEGV,
// after every test has passed). So the tests run on a thread of their own,
// and the process ends once the watcher has seen that thread end and gone.
int main(int argc, char** argv)
{
    TestRun run = {argc, argv, 1, CreateEventA(nullptr, TRUE, FALSE, nullptr)};
    HANDLE tests = run.done ? CreateThread(nullptr, 0, RunTests, &run, 0, nullptr) : nullptr;
    if (tests == nullptr) {
        std::fprintf(stderr, "no thread for the tests: error %lu\n", GetLastError());
        return 1;
    }
    // A test thread that ends without its result (ExitThread inside a test)
    // keeps the failing result.
    HANDLE ends[] = {run.done, tests};
    WaitForMultipleObjects(2, ends, FALSE, INFINITE);
    CloseHandle(tests);
    CloseHandle(run.done);
    WaitForOtherThreadsToEnd();
    return run.result;
}
