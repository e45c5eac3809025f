/*
 * Turns segment:offset addresses into byte indexes of one array of two-byte cells, and stores,
 * copies, fills and scans those cells. Storing and moving put each address through
 * text_memory_index, while filling and scanning leave the bounds to the caller. Nothing is
 * remembered here: the caller owns the array and learns through `index` or `note` which cells
 * changed.
 */
#include "platform/host/text_memory.h"

#include "platform/video.h"

#include <string.h>

bool text_memory_index(uint16_t segment, uint32_t offset, uint32_t* index) {
    *index = uint32_t{segment} * 16 + offset - kTextMemoryBase;
    return *index + 1 < kTextMemorySize;
}

uint32_t text_memory_page_index(uint8_t mode, uint8_t page) {
    uint32_t page_start = video_standard_text_screen(mode, page).page_start;
    return uint32_t{video_mode_segment(mode)} * 16 + page_start - kTextMemoryBase;
}

void text_memory_fill(TextMemory& memory, uint32_t from, uint32_t to, uint8_t character, uint8_t attribute) {
    const uint8_t four_cells[8] = {character, attribute, character, attribute,
                                   character, attribute, character, attribute};
    uint32_t at = from;
    for (; at + sizeof four_cells <= to; at += sizeof four_cells) memcpy(&memory[at], four_cells, sizeof four_cells);
    // At most three cells are left over: a fill from 0 to 14 stores bytes 0 to 7 at once, then the
    // cells at 8, 10 and 12.
    for (; at + 1 < to; at += 2) memcpy(&memory[at], four_cells, 2);
}

uint32_t text_cells_first_not_blank(const uint8_t* cells, uint32_t count) {
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
    constexpr uint64_t kCharacters = 0xFF00FF00FF00FF00u;
    constexpr uint64_t kBlanks = 0x2000200020002000u;
#else
    // A cell's character comes first in memory, so it loads as the low byte of each pair here; the
    // mask drops the attributes.
    constexpr uint64_t kCharacters = 0x00FF00FF00FF00FFu;
    constexpr uint64_t kBlanks = 0x0020002000200020u;
#endif
    constexpr uint8_t kBlank = ' ';
    uint32_t cell = 0;
    for (; cell + 4 <= count; cell += 4) {
        uint64_t four;
        memcpy(&four, cells + 2 * cell, sizeof four);
        // This only finds the group. With the first non-blank at cell 6, the loop stops at 4 and
        // the next one steps to 6.
        if ((four & kCharacters) != kBlanks) break;
    }
    while (cell < count && cells[2 * cell] == kBlank) ++cell;
    return cell;
}

bool text_memory_store(TextMemory& memory, uint16_t segment, uint16_t offset, uint8_t character, uint8_t attribute,
                       uint32_t* index) {
    if (!text_memory_index(segment, offset, index)) return false;
    memory[*index] = character;
    memory[*index + 1] = attribute;
    return true;
}

void text_memory_move(TextMemory& memory, uint16_t segment, uint16_t to, uint16_t from, uint16_t cells,
                      void (*note)(uint32_t index)) {
    // Going upwards matters when the ranges overlap: moving three cells from 0 to 2 repeats the
    // first cell in all three targets.
    for (uint32_t i = 0; i < cells; ++i) {
        uint32_t source;
        uint32_t target;
        if (!text_memory_index(segment, from + 2 * i, &source) || !text_memory_index(segment, to + 2 * i, &target)) {
            continue;
        }
        memory[target] = memory[source];
        memory[target + 1] = memory[source + 1];
        note(target);
    }
}
