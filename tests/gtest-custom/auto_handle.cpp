// Kestrum tests - the handle owner that GoogleTest's death tests use on
// Windows, for a GoogleTest built without its thread support.
#include <gtest/gtest.h>

#include <windows.h>

namespace testing {
namespace internal {

namespace {

bool IsCloseable(AutoHandle::Handle handle)
{
    return handle != nullptr && handle != INVALID_HANDLE_VALUE;
}

}  // namespace

AutoHandle::AutoHandle() : handle_(INVALID_HANDLE_VALUE) {}

AutoHandle::AutoHandle(Handle handle) : handle_(handle) {}

AutoHandle::~AutoHandle()
{
    Reset();
}

AutoHandle::Handle AutoHandle::Get() const
{
    return handle_;
}

void AutoHandle::Reset()
{
    Reset(INVALID_HANDLE_VALUE);
}

void AutoHandle::Reset(Handle handle)
{
    if (handle == handle_)
        return;
    if (IsCloseable(handle_))
        CloseHandle(handle_);
    handle_ = handle;
}

}  // namespace internal
}  // namespace testing
