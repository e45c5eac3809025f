// Console output: the text screen, written straight into text memory.
//
// The console owns the output position (row 1 to the screen's rows, column
// 1 to its width), on the screen laid out as the platform says: 25 rows of
// 40 or 80 columns, or more of either in the other text modes of a PC. All
// rows but the last scroll; the last is only ever blanked by clear screen.
// The display cursor is hidden between console start and console finish
// except while a typed line is read.
#pragma once

#include "common/byte_string.h"
#include "platform/video.h"

#include <stdint.h>

// The tone of a BEL byte: about 800 Hz for about a quarter of a second.
constexpr uint16_t kBellPitchDivisor = 1492;
constexpr uint16_t kBellTimerDivisor = 2048;
constexpr uint16_t kBellTicks = 144;

// Puts the console back into the state it has before console start: row 1,
// column 1 of the page the display shows, no retrace wait. Start-up check
// messages are written in that state.
void console_reset();

// Switches a display found in a graphics mode to its text mode; notes the
// mode, page, cursor position and shape, hides the cursor and decides the
// retrace wait.
void console_start();

// Cursor to the output position, cursor shape back as found at start.
void console_finish();

// Every row blank, output position row 1, column 1.
void console_clear_screen();

// Break test, screen fit test, then write bytes.
void console_show_text(ByteString text);

// Writes bytes at the output position, acting on the control bytes.
void console_write_bytes(ByteString bytes);

// A new line (the byte CR).
void console_line_end();

enum class CursorVisibility : uint8_t { hidden, shown };

// Shows the display cursor at the output position, or hides it, and returns
// the visibility it had before.
CursorVisibility console_set_cursor(CursorVisibility visibility);

// The mode and the display adapter noted at console start.
uint8_t console_start_mode();
DisplayClass console_display_class();
