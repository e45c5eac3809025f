// DOS and the processor's handlers on this host.
#include "platform/system.h"

#include "platform/posix/host.h"

#include <stdlib.h>
#include <string.h>
#include <sys/resource.h>

namespace {

// Any version passes the check; this is what the host reports.
constexpr DosVersion kHostVersion = {5, 0};

// What the programs need beyond their code: the text memory model, the
// string storage, the renderer's buffers and a stack.
constexpr rlim_t kDataNeeded = 1u << 20;
constexpr rlim_t kStackNeeded = 64u << 10;

bool limit_allows(int resource, rlim_t needed) {
    struct rlimit limit {};
    if (getrlimit(resource, &limit) != 0) return true;
    return limit.rlim_cur == RLIM_INFINITY || limit.rlim_cur >= needed;
}

}  // namespace

DosVersion dos_get_version() { return kHostVersion; }

// The memory block's stand-in: the limits the process runs under.
bool dos_memory_sufficient() {
    return limit_allows(RLIMIT_DATA, kDataNeeded) && limit_allows(RLIMIT_AS, kDataNeeded) &&
           limit_allows(RLIMIT_STACK, kStackNeeded);
}

bool environment_lookup(const char* name, char* value, uint16_t capacity) {
    const char* found = getenv(name);
    if (found == nullptr) return false;
    if (capacity == 0) return true;
    size_t length = strlen(found);
    if (length > capacity - 1u) length = capacity - 1u;
    memcpy(value, found, length);
    value[length] = '\0';
    return true;
}

// The keyboard hook is the terminal's keyboard mode with the break key, and
// the signal handlers stand for the break, fault and critical-error vectors.
void handlers_install(FaultHandler on_fault, EndHandler on_end) {
    signals_install(on_fault, on_end);
    terminal_enter_keyboard_mode();
}

void handlers_restore() {
    terminal_restore_modes();
    signals_restore();
}

// 1. the terminal's modes as found (the cursor is already back in place);
// 2. the line about an unreachable port, the spooler command waited for;
// 3. the end of the process.
void dos_exit(uint8_t status) {
    terminal_restore_modes();
    status = printer_finish(status, video_cursor_column() != 0);
    exit(status);
}
