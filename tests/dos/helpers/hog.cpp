// HOG.COM paragraphs: stays resident with all of its memory block but the
// given number of paragraphs (hexadecimal), so that the next program is
// granted a block of about that size.
#include "common/run_frame.h"
#include "tests/dos/helpers/helper.h"

void program_entry() {
    uint16_t left = 0;
    command_numbers(&left, 1);
    uint16_t psp = program_segment();
    uint16_t granted = static_cast<uint16_t>(far_load_word(psp, 2) - psp);
    // One paragraph more goes to the memory control block of the free rest.
    Registers r{ax_of(0x31, 0), 0, 0, static_cast<uint16_t>(granted - left - 1)};
    interrupt<0x21>(r);
    helper_exit(1);
}
