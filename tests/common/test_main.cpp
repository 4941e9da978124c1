// Kestrum tests - the start of every GoogleTest program.
#include <gtest/gtest.h>
#include <windows.h>
#include <tlhelp32.h>

#include <cstdio>
#include <vector>

namespace {

struct Arguments {
    int argc;
    char** argv;
};

DWORD WINAPI RunTests(LPVOID param)
{
    Arguments* arguments = static_cast<Arguments*>(param);
    ::testing::InitGoogleTest(&arguments->argc, arguments->argv);
    return static_cast<DWORD>(RUN_ALL_TESTS());
}

// The other threads of this process that are still running, opened to wait on.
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

}  // namespace

// GoogleTest keeps a watcher thread waiting on each thread that ran tests,
// to free its thread-locals. Under Wine, a process that exits while such a
// thread waits crashes now and then in Wine's own thread teardown (SIGSEGV,
// after every test has passed). So the tests run on a thread of their own,
// and the process ends once the watcher has seen that thread end and gone.
int main(int argc, char** argv)
{
    Arguments arguments = {argc, argv};
    HANDLE tests = CreateThread(nullptr, 0, RunTests, &arguments, 0, nullptr);
    if (tests == nullptr) {
        std::fprintf(stderr, "no thread for the tests: error %lu\n", GetLastError());
        return 1;
    }
    WaitForSingleObject(tests, INFINITE);
    DWORD result = 1;
    GetExitCodeThread(tests, &result);
    CloseHandle(tests);
    std::vector<HANDLE> others = OpenOtherThreads();
    if (!others.empty())
        WaitForMultipleObjects(static_cast<DWORD>(others.size()), others.data(), TRUE, 5000);
    for (HANDLE thread : others)
        CloseHandle(thread);
    return static_cast<int>(result);
}
