// Waiting without using the processor: on a handle, on the wake-up event
// that the console control handler sets from its own thread, or for a time.
// The bottom of the Windows host: it calls nothing of the platform.
#pragma once

#include <windows.h>

#include <stdint.h>

// Makes the wake-up event. Called once at start, before the control handler
// is installed.
void wait_prepare();

// Wakes a wait in progress (or the next one). Safe from any thread.
void wait_wake();

enum class WaitResult : uint8_t { ready, woken, timed_out };

// Blocks until `handle` is signalled, a wake-up comes or `timeout_ms` passes
// (INFINITE: no limit). With `handle` nullptr only a wake-up or the time ends
// it. A wake-up is taken by the wait that sees it.
WaitResult wait_for_handle(HANDLE handle, DWORD timeout_ms);

// Milliseconds of a clock that never goes back.
int64_t wait_now_ms();
