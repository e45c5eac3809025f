#include "platform/windows/parallel_query.h"

#include "platform/windows/parallel_state.h"

#include <winioctl.h>

#include <ntddpar.h>

// The pure mapping names the driver's values itself; here they meet the
// system's own header.
static_assert(kParallelQueryInformation == IOCTL_PAR_QUERY_INFORMATION);
static_assert(kParallelQueryDeviceId == IOCTL_PAR_QUERY_DEVICE_ID);
static_assert(kParallelInit == PARALLEL_INIT);
static_assert(kParallelAutofeed == PARALLEL_AUTOFEED);
static_assert(kParallelPaperEmpty == PARALLEL_PAPER_EMPTY);
static_assert(kParallelOffLine == PARALLEL_OFF_LINE);
static_assert(kParallelPowerOff == PARALLEL_POWER_OFF);
static_assert(kParallelNotConnected == PARALLEL_NOT_CONNECTED);
static_assert(kParallelBusy == PARALLEL_BUSY);
static_assert(kParallelSelected == PARALLEL_SELECTED);

namespace {

// One control call with its own event, so that it works on the port's
// overlapped handle as on a plain one; the answer is waited for at most
// kParallelAnswerMs, then the call is cancelled. The bytes it gave back,
// or -1.
long control(HANDLE handle, DWORD code, void* answer, DWORD room) {
    HANDLE done = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (done == nullptr) return -1;
    OVERLAPPED call{};
    call.hEvent = done;
    DWORD count = 0;
    BOOL ended = DeviceIoControl(handle, code, nullptr, 0, answer, room, &count, &call);
    if (!ended && GetLastError() == ERROR_IO_PENDING) {
        if (WaitForSingleObject(done, kParallelAnswerMs) != WAIT_OBJECT_0) CancelIoEx(handle, &call);
        ended = GetOverlappedResult(handle, &call, &count, TRUE);
    } else if (ended) {
        ended = GetOverlappedResult(handle, &call, &count, FALSE);
    }
    CloseHandle(done);
    return ended ? static_cast<long>(count) : -1;
}

}  // namespace

bool parallel_query_status(HANDLE handle, uint8_t* status) {
    PAR_QUERY_INFORMATION information{};
    if (control(handle, IOCTL_PAR_QUERY_INFORMATION, &information, sizeof information) < 1) return false;
    *status = information.Status;
    return true;
}

size_t parallel_query_device_id(HANDLE handle, char* id, size_t room) {
    if (room == 0) return 0;
    long count = control(handle, IOCTL_PAR_QUERY_DEVICE_ID, id, static_cast<DWORD>(room - 1));
    if (count <= 0) return 0;
    size_t length = 0;
    while (length < static_cast<size_t>(count) && id[length] != '\0') ++length;
    id[length] = '\0';
    return length;
}
