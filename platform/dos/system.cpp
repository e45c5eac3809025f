// DOS itself: the version, the memory check, the environment and the end
// of the process.
#include "platform/system.h"

#include "platform/dos/isr.h"

namespace {

constexpr uint16_t kPspEnvironment = 0x2C;  // segment of the environment block
constexpr uint16_t kEnvironmentLimit = 0x8000;
constexpr uint8_t kFirstDosWithExitStatus = 2;

}  // namespace

// The version INT 21h AH=30h gave the start-up code.
DosVersion dos_get_version() {
    return DosVersion{low_byte(startup_dos_version), high_byte(startup_dos_version)};
}

// The start-up code compared the block DOS granted (PSP offset 2) with the
// top of the program's stack and, when it fitted, shrank the block with
// INT 21h AH=4Ah.
bool dos_memory_sufficient() { return startup_memory_ok != 0; }

// The environment block holds NAME=value entries, each ending in NUL, and
// an empty entry after the last.
bool dos_environment_lookup(const char* name, char* value, uint16_t capacity) {
    uint16_t segment = far_load_word(program_segment(), kPspEnvironment);
    if (segment == 0 || capacity == 0) return false;
    uint16_t entry = 0;
    while (entry < kEnvironmentLimit && far_load_byte(segment, entry) != 0) {
        uint16_t at = entry;
        const char* wanted = name;
        while (*wanted != 0 && far_load_byte(segment, at) == static_cast<uint8_t>(*wanted)) {
            ++at;
            ++wanted;
        }
        if (*wanted == 0 && far_load_byte(segment, at) == '=') {
            ++at;
            uint16_t length = 0;
            while (length + 1 < capacity && at < kEnvironmentLimit && far_load_byte(segment, at) != 0) {
                value[length++] = static_cast<char>(far_load_byte(segment, at++));
            }
            value[length] = '\0';
            return true;
        }
        while (entry < kEnvironmentLimit && far_load_byte(segment, entry) != 0) ++entry;
        ++entry;
    }
    return false;
}

// INT 21h AH=4Ch with the exit status; DOS 1, which has no exit status,
// ends a .COM program with INT 20h (CS is the PSP).
void dos_exit(uint8_t status) {
    if (low_byte(startup_dos_version) < kFirstDosWithExitStatus) asm volatile("int $0x20");
    Registers r{ax_of(0x4C, status), 0, 0, 0};
    interrupt<0x21>(r);
    for (;;) {
    }
}
