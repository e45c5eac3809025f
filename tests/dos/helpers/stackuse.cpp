// STACKUSE.COM isr_bottom isr_top main_bottom main_top run, all hexadecimal:
// right after a program run, reads the program's two stacks from the memory
// it freed (this helper is loaded at the same segment and is too small to
// reach them) and writes into STACK<run>.BIN how deep each went: from its
// top down to the lowest byte that no longer holds the fill the program put
// there at install, as two words, the interrupt stack first.
#include "common/run_frame.h"
#include "tests/dos/helpers/helper.h"

namespace {

constexpr uint8_t kStackFill = 0xA5;

uint16_t depth(uint16_t bottom, uint16_t top) {
    uint16_t segment = program_segment();
    uint16_t at = bottom;
    while (at < top && far_load_byte(segment, at) == kStackFill) ++at;
    return static_cast<uint16_t>(top - at);
}

}  // namespace

void program_entry() {
    uint16_t numbers[5] = {};
    if (command_numbers(numbers, 5) != 5) helper_exit(2);
    uint16_t depths[2] = {depth(numbers[0], numbers[1]), depth(numbers[2], numbers[3])};
    char name[] = "STACK0.BIN";
    name[5] = static_cast<char>('0' + numbers[4] % 10);
    FileWriter file = file_create(name);
    file_write(file, depths, sizeof depths);
    helper_exit(file_close(file) ? 0 : 1);
}
