// VIDEO.COM mode [row column [shape [palette_register value [page [font]]]]],
// hexadecimal: the screen state a program run starts from. Sets the mode
// (INT 10h AH=00h), can load a ROM font of another height (AX=11xxh, BL=0:
// 12h, the 8-line font, gives 43 rows on an EGA and 50 on a VGA), can show
// another display page (AH=05h), puts the cursor on it (AH=02h) and gives it
// a shape (AH=01h), and can change one palette register (AX=1000h) so that
// a run's default palette shows. Then fills the displayed page, every row
// and column the BIOS data area gives, with a pattern that a clear screen
// removes.
#include "common/run_frame.h"
#include "platform/video.h"
#include "tests/dos/helpers/helper.h"

void program_entry() {
    uint16_t n[8] = {};
    uint8_t count = command_numbers(n, 8);
    uint8_t mode_number = low_byte(n[0]);
    Registers mode{ax_of(0x00, mode_number), 0, 0, 0};
    interrupt<0x10>(mode);
    if (count >= 8) {
        Registers font{ax_of(0x11, low_byte(n[7])), 0, 0, 0};
        interrupt<0x10>(font);
    }
    uint8_t page = low_byte(n[6]);
    if (count >= 7) {
        Registers show{ax_of(0x05, page), 0, 0, 0};
        interrupt<0x10>(show);
    }
    Registers shown{ax_of(0x0F, 0), 0, 0, 0};
    interrupt<0x10>(shown);
    uint16_t cells = static_cast<uint16_t>(bios_text_rows() * high_byte(shown.ax));
    uint16_t segment = video_mode_segment(mode_number);
    uint16_t page_start = far_load_word(kBiosData, kBiosPageStart);
    for (uint16_t cell = 0; cell < cells; ++cell) {
        far_store_word(segment, static_cast<uint16_t>(page_start + 2 * cell),
                       ax_of(0x1E, static_cast<uint8_t>('a' + cell % 26)));
    }
    if (count >= 3) {
        Registers cursor{ax_of(0x02, 0), ax_of(page, 0), 0, ax_of(low_byte(n[1]), low_byte(n[2]))};
        interrupt<0x10>(cursor);
    }
    if (count >= 4) {
        Registers shape{ax_of(0x01, 0), 0, n[3], 0};
        interrupt<0x10>(shape);
    }
    if (count >= 6) {
        Registers palette{ax_of(0x10, 0x00), ax_of(low_byte(n[5]), low_byte(n[4])), 0, 0};
        interrupt<0x10>(palette);
    }
    helper_exit(0);
}
