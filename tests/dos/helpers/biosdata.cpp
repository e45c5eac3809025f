// BIOSDATA.COM offset word, hexadecimal: stores the word at that offset of
// the BIOS data area (segment 0040h), as a PC without that hardware has it:
// `BIOSDATA 8 0` takes printer port 1's base port away.
#include "common/run_frame.h"
#include "tests/dos/helpers/helper.h"

void program_entry() {
    uint16_t n[2] = {};
    if (command_numbers(n, 2) < 2) helper_exit(1);
    far_store_word(kBiosData, n[0], n[1]);
    helper_exit(0);
}
