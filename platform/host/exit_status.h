// The exit statuses a hosted platform ends a run with by itself, before the
// program's flow begins.
#pragma once

#include <stdint.h>

// The terminal's or the console's modes cannot be read or set, so no key
// could ever be read: as a failed start-up check.
constexpr uint8_t kExitNoKeyboardMode = 1;

// A wrong argument, or a setting that is refused (LPT1_TIMEOUT).
constexpr uint8_t kExitUsage = 2;
