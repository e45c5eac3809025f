// KEYS.COM word...: empties the BIOS keyboard buffer, then puts each
// hexadecimal word (scan code in the high byte, character in the low byte)
// into it through INT 16h AH=05h, as if typed. Ends with status 1 when the
// buffer is full.
#include "common/run_frame.h"
#include "platform/keyboard.h"
#include "tests/dos/helpers/helper.h"

void program_entry() {
    while (keyboard_key_waiting()) keyboard_read_key();
    uint16_t keys[32];
    uint8_t count = command_numbers(keys, 32);
    for (uint8_t i = 0; i < count; ++i) {
        Registers r{ax_of(0x05, 0), 0, keys[i], 0};
        interrupt<0x16>(r);
        if (low_byte(r.ax) != 0) helper_exit(1);
    }
    helper_exit(0);
}
