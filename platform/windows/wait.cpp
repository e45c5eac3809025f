#include "platform/windows/wait.h"

namespace {

// Auto-reset: the wait that sees a wake-up takes it.
HANDLE wake_event = nullptr;

}  // namespace

void wait_prepare() {
    if (wake_event == nullptr) wake_event = CreateEventW(nullptr, FALSE, FALSE, nullptr);
}

void wait_wake() {
    if (wake_event != nullptr) SetEvent(wake_event);
}

// The wake-up event comes first in the list, so that a wake-up is seen even
// while the handle is signalled all the time.
WaitResult wait_for_handle(HANDLE handle, DWORD timeout_ms) {
    HANDLE handles[2];
    DWORD count = 0;
    if (wake_event != nullptr) handles[count++] = wake_event;
    if (handle != nullptr) handles[count++] = handle;
    if (count == 0) {
        if (timeout_ms != INFINITE) Sleep(timeout_ms);
        return WaitResult::timed_out;
    }
    DWORD result = WaitForMultipleObjects(count, handles, FALSE, timeout_ms);
    if (result == WAIT_TIMEOUT) return WaitResult::timed_out;
    if (wake_event != nullptr && result == WAIT_OBJECT_0) return WaitResult::woken;
    return WaitResult::ready;
}

int64_t wait_now_ms() { return static_cast<int64_t>(GetTickCount64()); }
