// The PC's text memory as the hosted platforms keep it: the 64 KiB from
// B000:0000 to BFFF:FFFF, addressed by segment and byte offset as the PC
// addresses it, a cell being a character byte and an attribute byte. Each
// display keeps its own copy and notes which cells changed; these are the
// addressing and the stores they share.
#pragma once

#include "platform/video.h"

#include <stdint.h>

using TextMemory = uint8_t[kTextMemorySize];

// The index of segment:offset in text memory, when the whole cell lies
// inside (an address below it wraps round to a large index).
bool text_memory_index(uint16_t segment, uint32_t offset, uint32_t* index);

// The index of a mode's display page.
uint32_t text_memory_page_index(uint8_t mode, uint8_t page);

// The cells from byte index `from` up to `to` (`to` - `from` even) hold
// `character` and `attribute`, four cells a store where it can.
void text_memory_fill(TextMemory& memory, uint32_t from, uint32_t to, uint8_t character, uint8_t attribute);

// Of `count` cells from `cells` on, the first whose character is not a
// blank, or `count` when all are; four cells at a time where it can.
uint32_t text_cells_first_not_blank(const uint8_t* cells, uint32_t count);

// Stores one cell at segment:offset; false, with nothing stored, outside
// text memory. `index` is where it went.
bool text_memory_store(TextMemory& memory, uint16_t segment, uint16_t offset, uint8_t character, uint8_t attribute,
                       uint32_t* index);

// Copies `cells` cells from offset `from` to offset `to` of one segment,
// first cell first, skipping cells outside text memory; `note` is called
// with the index of every cell stored.
void text_memory_move(TextMemory& memory, uint16_t segment, uint16_t to, uint16_t from, uint16_t cells,
                      void (*note)(uint32_t index));
