// HOG.COM paragraphs [fill]: stays resident with all of its memory block but
// the given number of paragraphs (hexadecimal), so that the next program is
// granted a block of about that size. With `fill`, every byte it gives away
// is set to that value first: DOS clears no memory, and a program that reads
// what it never wrote then sees garbage, not the zeros of a fresh machine.
#include "common/run_frame.h"
#include "tests/dos/helpers/helper.h"

namespace {

constexpr uint16_t kPspBlockEnd = 2;  // the first segment past the block
constexpr uint16_t kParagraphBytes = 16;

void fill_paragraphs(uint16_t first, uint16_t end, uint8_t value) {
    for (uint16_t segment = first; segment != end; ++segment) {
        for (uint16_t offset = 0; offset < kParagraphBytes; ++offset) far_store_byte(segment, offset, value);
    }
}

}  // namespace

void program_entry() {
    uint16_t numbers[2] = {};
    uint8_t count = command_numbers(numbers, 2);
    uint16_t left = numbers[0];
    uint16_t psp = program_segment();
    uint16_t end = far_load_word(psp, kPspBlockEnd);
    uint16_t granted = static_cast<uint16_t>(end - psp);
    // One paragraph more goes to the memory control block of the free rest,
    // which DOS writes when the program stays resident.
    uint16_t kept = static_cast<uint16_t>(granted - left - 1);
    if (count >= 2) fill_paragraphs(static_cast<uint16_t>(psp + kept + 1), end, low_byte(numbers[1]));
    Registers r{ax_of(0x31, 0), 0, 0, kept};
    interrupt<0x21>(r);
    helper_exit(1);
}
