// Draws the console's text cells on a terminal. Pure: it is given the cells,
// the cursor and what the terminal already shows, and appends the bytes that
// bring the terminal up to date to the caller's output buffer, which writes
// them out in one go when it has the room.
//
// Only cells the program has stored are drawn: until then a cell keeps what
// the terminal showed before the program started. A screen that is wholly
// the program's and mostly blank is drawn with one terminal clear. The cells
// are drawn in the terminal's own default colours: the attributes an earlier
// command left set are turned off before the first cell. A terminal smaller
// than the PC screen shows the part of it that holds the cursor
// (platform/host/screen_view.h).
#pragma once

#include "platform/host/glyphs.h"
#include "platform/host/screen_view.h"
#include "platform/posix/output_buffer.h"

#include <stddef.h>
#include <stdint.h>

constexpr int kRendererRows = 25;
constexpr int kRendererColumns = 80;

// Room for any one render on a terminal that takes the ANSI cursor address
// (at most 8 bytes within 25 rows and 80 columns): every cell a cursor
// address and a glyph, and the few sequences around them. In an output
// buffer this big the renderer can always take a paint back for a clear
// that turns out shorter; with less room, or longer addresses, a paint the
// buffer has already flushed stands.
constexpr size_t kAnsiCursorAddressMax = 8;
constexpr size_t kRenderRoom = 32768;
static_assert(kRenderRoom > kRendererRows * kRendererColumns * (kAnsiCursorAddressMax + kGlyphUtf8Max));

// Appends the sequence that moves the cursor to `row`, `column` (from 0).
using CursorAddress = void (*)(OutputBuffer& out, int row, int column);

// The terminal's own sequences (from terminfo, or the VT100 set), each text
// that lasts as long as the program.
struct TerminalStrings {
    const char* clear_sequence;  // blank screen, cursor home
    const char* hide_sequence;   // may be empty: the terminal cannot
    const char* show_sequence;
    const char* bell_sequence;
    const char* save_sequence;     // sc: remember the cursor's place
    const char* restore_sequence;  // rc: back to it
    CursorAddress move_cursor;
    // Automatic margins without the xterm "eat newline" glitch: writing the
    // bottom-right cell would scroll the screen, so it is never written.
    bool bottom_right_scrolls;
    // am: writing past a row's last cell goes on at the start of the next.
    bool automatic_margins = false;
    // No sequence at all, not even to place the cursor: the screen goes out
    // as plain lines (line_renderer.h), and only the bell is sent as is.
    bool plain_lines = false;
    // What ends a plain line: "\n" where the terminal's output processing
    // adds the carriage return itself.
    const char* line_end = "\r\n";
    // sgr0: every attribute off, the terminal's default colours, after
    // rmir (insert mode off) where the terminal has it; may be empty: the
    // terminal has no such sequence.
    const char* attributes_off_sequence = "";
    // cuu1: one row up, staying on the top row; may be empty.
    const char* up_sequence = "";
};

// ESC [ H ESC [ J, ESC [ ? 25 l / h, BEL, ESC 7 / ESC 8,
// ESC [ row ; column H, ESC [ m and ESC [ A.
TerminalStrings terminal_strings_vt100();

// For a terminal that can neither address the cursor nor clear: no
// sequence but `bell`.
TerminalStrings terminal_strings_plain_lines(const char* bell);

// What the program's display holds: the displayed page and the cursor.
struct Frame {
    const uint8_t* cells;    // character, attribute pairs, kRendererRows rows of `width`
    const uint8_t* written;  // one flag a cell: the program has stored it
    int width;               // 40 or 80
    int cursor_row;          // from 0
    int cursor_column;
    bool cursor_visible;
    // False until the program has placed the cursor: until then the
    // terminal's cursor stays where the shell left it.
    bool cursor_placed = true;
    // What the caller knows of the rows, one flag a row, to spare the
    // renderer rows with nothing to draw; null: every row may have.
    const uint8_t* changed_rows = nullptr;  // a cell stored since the last render
    const uint8_t* written_rows = nullptr;  // a cell ever stored
    bool all_written = false;               // every cell stored: no need to look
};

enum class Known : uint8_t { no, yes };

// What the terminal shows, as far as the renderer knows.
struct Renderer {
    int rows;     // the terminal's size
    int columns;
    int16_t shown[kRendererRows][kRendererColumns];  // byte shown, -1 not known
    // The rows where the terminal shows every written cell as the frame
    // has it (the last render went over them); only a change reopens one.
    bool settled[kRendererRows];
    bool nothing_known;  // not one cell known since the last reset
    int cursor_row;
    int cursor_column;
    Known cursor_known;
    Known visibility_known;
    bool cursor_visible;
    // The attributes have been reset since the terminal was last taken
    // over: the cells it shows are in its default colours.
    Known attributes_known;
    // The part of the frame the terminal shows; `shown`, `settled` and the
    // cursor are the terminal's own rows and columns.
    ScreenView view;
};

// Forgets what the terminal shows (at start, after a resize or a resume):
// every cell, the cursor's place, its visibility and the attributes become
// unknown.
void renderer_reset(Renderer& renderer, int terminal_rows, int terminal_columns);

// Appends to `out` what brings the terminal from what it shows to `frame`.
// The bytes depend only on what the terminal shows and on the frame, not on
// the row flags, which only let the renderer skip rows with nothing to do.
void renderer_render(Renderer& renderer, const Frame& frame, const TerminalStrings& strings, OutputBuffer& out);

// Before the first cells drawn while the cursor stands where the shell left
// it, on a terminal with automatic margins: what takes that cursor to the
// start of a line of its own, the next one when the shell left its line
// open (`printf WORKING...`), so that the fresh line at the end never lands
// on text the shell left there. A row's worth of blanks from the cursor,
// then a return: from the start of a row they fill it, and the return goes
// back to its start; from further right they run on into the next row,
// whose start the return goes to.
void renderer_leave_shell_line(const Renderer& renderer, const TerminalStrings& strings, OutputBuffer& out);

// At the end of the run, after the last render: appends what takes the
// terminal's cursor to the start of a fresh line below everything shown
// (platform/host/fresh_line.h). A cursor the program never placed stands
// where the shell left it, which is not known: it goes up over the rows
// drawn and down again, which leaves it below them, or where it was when
// that is lower. Only plain code and the strings: safe in a signal handler.
void renderer_fresh_line(Renderer& renderer, const Frame& frame, const TerminalStrings& strings, OutputBuffer& out);
