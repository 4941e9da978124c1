// Kestrum tests - GoogleTest's customisation header, found before its own
// empty one. GoogleTest is built here without its thread support
// (GTEST_IS_THREADSAFE=0): on Windows that support starts a watcher thread
// for every thread that touches its thread-locals. Its death tests still
// need the owner of a Windows handle that only its thread support declares.
#pragma once

#if defined(_WIN32) && defined(GTEST_IS_THREADSAFE) && !GTEST_IS_THREADSAFE
namespace testing {
namespace internal {

// Closes the handle it holds when it goes or is given another.
class AutoHandle {
public:
    typedef void* Handle;  // HANDLE, without <windows.h> in every test
    AutoHandle();
    explicit AutoHandle(Handle handle);
    ~AutoHandle();
    AutoHandle(const AutoHandle&) = delete;
    AutoHandle& operator=(const AutoHandle&) = delete;

    Handle Get() const;
    void Reset();
    void Reset(Handle handle);

private:
    Handle handle_;
};

}  // namespace internal
}  // namespace testing
#endif
