// The PC's video services: the video BIOS (INT 10h), the text memory and the
// colour adapter's status port. The console is the only caller.
//
// Rows and columns here are the BIOS's own, counted from 0. Text memory is
// addressed as the PC addresses it, by segment and byte offset; a cell is a
// character byte followed by an attribute byte.
#pragma once

#include <stdint.h>

// The text modes of the video BIOS the programs meet. Modes 0 and 2 are the
// same as 1 and 3 with the colour burst off.
enum VideoModeNumber : uint8_t {
    kModeText40Grey = 0,
    kModeText40Colour = 1,
    kModeText80Grey = 2,
    kModeText80Colour = 3,
    kModeText80Mono = 7,  // the monochrome adapter's only text mode
};

constexpr uint16_t kColourTextSegment = 0xB800;  // modes 0 to 3
constexpr uint16_t kMonoTextSegment = 0xB000;    // mode 7

// The text memory of both adapters as one block of linear addresses, the
// 64 KiB from B000:0000 to BFFF:FFFF.
constexpr uint32_t kTextMemoryBase = uint32_t{kMonoTextSegment} * 16;
constexpr uint32_t kTextMemorySize = 0x10000;

// Light grey on black: the attribute of every cell the programs store, and
// of a blank screen.
constexpr uint8_t kNormalAttribute = 0x07;

// The underline cursors the BIOS sets: lines 6 to 7 of the colour modes'
// 8-line cells, lines 11 to 12 of mode 7's 14-line cells.
constexpr uint16_t kColourCursorShape = 0x0607;
constexpr uint16_t kMonoCursorShape = 0x0B0C;
constexpr uint16_t kCursorHiddenBit = 0x2000;  // bit 5 of the start line

// Rows of the text modes of the CGA and the MDA, and of every BIOS's modes
// 0 to 3 and 7 unless a font of another height has been loaded.
constexpr uint8_t kStandardRows = 25;

// Columns of a text mode: 40 in modes 0 and 1, 80 otherwise.
constexpr uint8_t video_mode_columns(uint8_t mode) { return mode <= kModeText40Colour ? 40 : 80; }

// Bytes of one display page: the BIOS rounds 25 rows of cells up to 2 KiB
// in 40 columns and to 4 KiB in 80.
constexpr uint16_t video_mode_page_bytes(uint8_t mode) { return video_mode_columns(mode) == 40 ? 2048 : 4096; }

// How the text screen the display shows is laid out in text memory.
struct TextScreen {
    uint8_t rows;
    uint8_t columns;
    uint16_t page_start;  // byte offset of the displayed page in the mode's segment
};

// The layout of modes 0 to 3 and 7 with their standard font: 25 rows, 40 or
// 80 columns, pages one after the other.
constexpr TextScreen video_standard_text_screen(uint8_t mode, uint8_t page) {
    return TextScreen{kStandardRows, video_mode_columns(mode),
                      static_cast<uint16_t>(page * video_mode_page_bytes(mode))};
}

// The segment of a mode's text memory.
constexpr uint16_t video_mode_segment(uint8_t mode) {
    return mode == kModeText80Mono ? kMonoTextSegment : kColourTextSegment;
}

// True for the text modes of the IBM adapters' BIOS, 0 to 3 and 7.
constexpr bool video_mode_is_standard_text(uint8_t mode) {
    return mode <= kModeText80Colour || mode == kModeText80Mono;
}

// True for the 80-column colour adapter modes, the only ones where a plain
// CGA shows snow when text memory is written outside the retrace.
constexpr bool video_mode_is_colour_80(uint8_t mode) { return mode == kModeText80Grey || mode == kModeText80Colour; }

// What the video BIOS can tell about the display adapter.
enum class DisplayClass : uint8_t { mda, cga, ega, vga, mcga };

struct VideoMode {
    uint8_t mode;     // AL
    uint8_t columns;  // AH
    uint8_t page;     // BH, the displayed page
};

struct CursorState {
    uint8_t row;     // DH
    uint8_t column;  // DL
    uint16_t shape;  // CX: start line in CH, end line in CL
};

// INT 10h AH=0Fh: the current video mode and the displayed page.
VideoMode video_get_mode();

// INT 10h AH=00h: sets a video mode, which clears the screen.
void video_set_mode(uint8_t mode);

// `mode` itself when it is a text mode; for a graphics mode, the text mode
// of the same adapter: kModeText80Mono on a monochrome one, else
// kModeText80Colour.
uint8_t video_text_mode(uint8_t mode);

// The layout of the text screen now shown, in `shown` (as video_get_mode()
// gave it) on `display`. A PC's BIOS keeps it in its data area, which also
// knows the modes of more rows (EGA and later) and more columns (SVGA);
// elsewhere it is the standard layout.
TextScreen video_text_screen(VideoMode shown, DisplayClass display);

// INT 10h AH=03h: the cursor's position on the given page and its shape.
CursorState video_get_cursor(uint8_t page);

// INT 10h AH=01h: sets the cursor shape; kCursorHiddenBit hides the cursor.
void video_set_cursor_shape(uint16_t shape);

// INT 10h AH=02h: moves the cursor of the given page.
void video_set_cursor_position(uint8_t page, uint8_t row, uint8_t column);

// INT 10h AX=1A00h, then AH=12h BL=10h: which adapter drives the display.
DisplayClass video_display_class();

// INT 10h AX=1002h: loads the default colour palette (EGA and VGA only).
void video_set_default_palette();

// Stores one cell into text memory at segment:offset.
void video_store_cell(uint16_t segment, uint16_t offset, uint8_t character, uint8_t attribute);

// Stores `cells` copies of one cell into text memory from segment:offset on,
// first cell first: the same as that many single stores, in one go.
void video_fill_cells(uint16_t segment, uint16_t offset, uint16_t cells, uint8_t character, uint8_t attribute);

// Copies `cells` cells of text memory from offset `from` to the lower offset
// `to` within one segment, first cell first.
void video_move_cells(uint16_t segment, uint16_t to, uint16_t from, uint16_t cells);

// Port 3DAh: returns once bit 0 (horizontal retrace) has been seen clear and
// then set. Bounded, so that a display whose bit never changes cannot hang.
void video_wait_retrace();

// Called at the end of every console operation: when it returns, the display
// shows every store and cursor change made so far. Where stores go straight
// to the display this does nothing.
void video_sync();
