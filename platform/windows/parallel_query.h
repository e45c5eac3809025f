// A parallel port driver asked about its printer, on a handle of the port
// (overlapped or not). Drivers that are no parallel port's (a file, a
// serial port, a redirected LPT1, wine's devices) answer neither question,
// and the callers go on without the answer.
#pragma once

#include <windows.h>

#include <stddef.h>
#include <stdint.h>

// DeviceIoControl IOCTL_PAR_QUERY_INFORMATION: true with the driver's
// status bits (platform/windows/parallel_state.h) in `status`, false when
// it gives none within kParallelAnswerMs.
bool parallel_query_status(HANDLE handle, uint8_t* status);

// DeviceIoControl IOCTL_PAR_QUERY_DEVICE_ID: the printer's IEEE 1284
// device ID, without its length, in `id` (`room` bytes, NUL-terminated);
// its length, or 0 when the driver gives none.
size_t parallel_query_device_id(HANDLE handle, char* id, size_t room);

constexpr DWORD kParallelAnswerMs = 1000;
