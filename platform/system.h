// DOS and the processor: version, memory, environment, the handlers that
// program start takes over, and the end of the process.
#pragma once

#include <stdint.h>

struct DosVersion {
    uint8_t major;  // AL
    uint8_t minor;  // AH
};

// INT 21h AH=30h.
DosVersion dos_get_version();

// True when the memory block DOS granted the program holds its code, data,
// stack and working areas (checked with INT 21h AH=4Ah where that applies).
bool dos_memory_sufficient();

// Copies the value of the environment entry named exactly `name` into
// `value` (NUL-terminated, cut to fit `capacity`). False when there is no
// such entry; an entry with an empty value gives true and "".
bool dos_environment_lookup(const char* name, char* value, uint16_t capacity);

// What a processor fault or critical-error handler has seen.
enum class Fault : uint8_t {
    division,        // INT 00h: a division by zero, or a quotient too large
    overflow,        // INT 04h: INTO with the overflow flag set
    critical_error,  // INT 24h: DOS could not finish a call on a device
};

// Called by a processor fault or critical-error handler with what it saw;
// `dos_error_code` is the critical error's code (DI), 0 for the others.
// Never returns.
using FaultHandler = void (*)(Fault fault, uint8_t dos_error_code);

// Called, outside any signal or interrupt handler, when the platform must end
// the run from outside (a POSIX host told to terminate): makes the normal end
// with the given exit status. Never returns.
using EndHandler = void (*)(uint8_t exit_status);

// Takes over the keyboard hook for Ctrl-Break, the BIOS and DOS break
// handling (INT 1Bh, INT 23h), the critical-error handler (INT 24h) and the
// division (INT 00h) and overflow (INT 04h) handlers.
void dos_handlers_install(FaultHandler on_fault, EndHandler on_end);

// Gives back everything dos_handlers_install took. Safe to call twice.
void dos_handlers_restore();

// INT 21h AH=4Ch: ends the process with the given exit status.
[[noreturn]] void dos_exit(uint8_t status);
