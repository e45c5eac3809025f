#include "common/console.h"

#include "common/run_frame.h"
#include "common/test_access.h"
#include "platform/system.h"
#include "platform/tone.h"

namespace {

constexpr uint8_t kBell = 0x07;
constexpr uint8_t kTab = 0x09;
constexpr uint8_t kLineFeed = 0x0A;
constexpr uint8_t kHome = 0x0B;
constexpr uint8_t kFormFeed = 0x0C;
constexpr uint8_t kCarriageReturn = 0x0D;
constexpr uint8_t kRight = 0x1C;
constexpr uint8_t kLeft = 0x1D;
constexpr uint8_t kUp = 0x1E;
constexpr uint8_t kDown = 0x1F;

constexpr uint8_t kTabStop = 8;

// Cursor shapes some BIOSes report that draw badly: the colour default in
// mode 7 (corrected to the monochrome one), and a shape with its lines
// swapped.
constexpr uint16_t kSwappedCursorShape = 0x0067;

struct Console {
    uint8_t mode;
    uint8_t rows;
    uint8_t width;
    uint8_t page;
    uint16_t segment;
    uint16_t page_offset;
    uint8_t row;
    uint8_t column;
    uint16_t start_shape;
    CursorVisibility cursor;
    bool retrace_wait;
    DisplayClass display;
};

// The state start-up check messages are written in, once the shown page
// has been found.
constexpr Console kInitialConsole = {
    kModeText80Colour, kStandardRows, 80, 0, kColourTextSegment, 0, 1, 1, kColourCursorShape, CursorVisibility::hidden,
    false, DisplayClass::cga,
};

Console console = kInitialConsole;

void store(uint8_t row, uint8_t column, uint8_t character) {
    uint16_t cell = static_cast<uint16_t>((row - 1) * console.width + (column - 1));
    if (console.retrace_wait) video_wait_retrace();
    video_store_cell(console.segment, static_cast<uint16_t>(console.page_offset + 2 * cell), character,
                     kNormalAttribute);
}

// `rows` rows from `row` on blanked: one fill, or cell by cell where each
// store waits for the retrace.
void blank_rows(uint8_t row, uint8_t rows) {
    if (!console.retrace_wait) {
        uint16_t first_cell = static_cast<uint16_t>((row - 1) * console.width);
        video_fill_cells(console.segment, static_cast<uint16_t>(console.page_offset + 2 * first_cell),
                         static_cast<uint16_t>(rows * console.width), ' ', kNormalAttribute);
        return;
    }
    for (uint8_t last = static_cast<uint8_t>(row + rows - 1); row <= last; ++row) {
        for (uint8_t column = 1; column <= console.width; ++column) store(row, column, ' ');
    }
}

// The last row of the scroll area: every row but the screen's last.
uint8_t last_scroll_row() { return static_cast<uint8_t>(console.rows - 1); }

// The rows of the scroll area move up by one and its last row is blanked;
// the screen's last row stays.
void scroll() {
    uint16_t row_bytes = static_cast<uint16_t>(2 * console.width);
    video_move_cells(console.segment, console.page_offset, static_cast<uint16_t>(console.page_offset + row_bytes),
                     static_cast<uint16_t>((last_scroll_row() - 1) * console.width));
    blank_rows(last_scroll_row(), 1);
}

void new_line() {
    console.column = 1;
    if (console.row < last_scroll_row()) {
        ++console.row;
        return;
    }
    scroll();
    console.row = last_scroll_row();
}

void put_character(uint8_t character) {
    store(console.row, console.column, character);
    if (++console.column > console.width) new_line();
}

void clear_cells() {
    blank_rows(1, console.rows);
    console.row = 1;
    console.column = 1;
}

void write_byte(uint8_t byte) {
    switch (byte) {
    case kBell:
        tone_start(kBellPitchDivisor, kBellTimerDivisor, kBellTicks);
        break;
    case kTab:
        for (uint8_t n = kTabStop - (console.column - 1) % kTabStop; n > 0; --n) put_character(' ');
        break;
    case kLineFeed:
    case kCarriageReturn:
        new_line();
        break;
    case kHome:
        console.row = 1;
        console.column = 1;
        break;
    case kFormFeed:
        clear_cells();
        break;
    case kRight:
        if (console.column < console.width) {
            ++console.column;
        } else if (console.row < last_scroll_row()) {
            ++console.row;
            console.column = 1;
        }
        break;
    case kLeft:
        if (console.column > 1) {
            --console.column;
        } else if (console.row > 1) {
            --console.row;
            console.column = console.width;
        }
        break;
    case kUp:
        if (console.row > 1) --console.row;
        break;
    case kDown:
        if (console.row < last_scroll_row()) ++console.row;
        break;
    default:
        put_character(byte);
        break;
    }
}

uint16_t visible_shape() { return console.start_shape & static_cast<uint16_t>(~kCursorHiddenBit); }
uint16_t hidden_shape() { return console.start_shape | kCursorHiddenBit; }

void place_display_cursor() {
    video_set_cursor_position(console.page, static_cast<uint8_t>(console.row - 1),
                              static_cast<uint8_t>(console.column - 1));
}

uint16_t corrected_shape(uint16_t found, uint8_t mode) {
    uint16_t hidden = found & kCursorHiddenBit;
    uint16_t lines = found & static_cast<uint16_t>(~kCursorHiddenBit);
    if (mode == kModeText80Mono && lines == kColourCursorShape) return kMonoCursorShape | hidden;
    if (lines == kSwappedCursorShape) return kColourCursorShape | hidden;
    return found;
}

// CGASNOWCHK: T or Y turns the retrace wait on, F off, in either case; any
// other value, or none, leaves the default: on only for a colour mode on a
// plain CGA.
bool retrace_wait_wanted() {
    char value[2];
    if (dos_environment_lookup("CGASNOWCHK", value, sizeof value)) {
        switch (value[0]) {
        case 'T': case 't': case 'Y': case 'y': return true;
        case 'F': case 'f': return false;
        default: break;
        }
    }
    return console.mode < kModeText80Mono && console.display == DisplayClass::cga;
}

uint8_t clamp(uint8_t value, uint8_t high) { return value > high ? high : value; }

// The mode, the page the display shows and where it lies, laid out as the
// platform says.
void find_shown_page() {
    VideoMode shown = video_get_mode();
    console.mode = shown.mode;
    console.page = shown.page;
    console.display = video_display_class();
    TextScreen screen = video_text_screen(shown, console.display);
    console.rows = screen.rows;
    console.width = screen.columns;
    console.segment = video_mode_segment(shown.mode);
    console.page_offset = screen.page_start;
}

}  // namespace

void console_reset() {
    console = kInitialConsole;
    find_shown_page();
}

// Console start:
//  1. the normal attribute (every store uses it);
//  2. a graphics mode gives way to the text mode of its adapter, so that the
//     dialogue can be read; the mode, the displayed page and its layout;
//  3. the cursor's position becomes the output position; its shape is saved;
//  4. the cursor is hidden;
//  5. the retrace wait from CGASNOWCHK.
void console_start() {
    uint8_t found_mode = video_get_mode().mode;
    uint8_t text_mode = video_text_mode(found_mode);
    if (text_mode != found_mode) video_set_mode(text_mode);
    find_shown_page();

    CursorState cursor = video_get_cursor(console.page);
    console.row = static_cast<uint8_t>(clamp(cursor.row, static_cast<uint8_t>(console.rows - 1)) + 1);
    console.column = static_cast<uint8_t>(clamp(cursor.column, static_cast<uint8_t>(console.width - 1)) + 1);
    console.start_shape = corrected_shape(cursor.shape, console.mode);

    video_set_cursor_shape(hidden_shape());
    console.cursor = CursorVisibility::hidden;

    console.retrace_wait = retrace_wait_wanted() && video_mode_is_colour_80(console.mode);
    video_sync();
}

void console_finish() {
    place_display_cursor();
    video_set_cursor_shape(console.start_shape);
    video_sync();
}

void console_clear_screen() {
    clear_cells();
    video_sync();
}

void console_show_text(ByteString text) {
    break_test();
    if ((console.column - 1) + text.length > console.width) console_line_end();
    console_write_bytes(text);
}

// While the cursor is shown (a typed line is being read) it is hidden for
// the stores and shown again at the new output position.
void console_write_bytes(ByteString bytes) {
    bool cursor_shown = console.cursor == CursorVisibility::shown;
    if (cursor_shown) video_set_cursor_shape(hidden_shape());
    for (uint16_t i = 0; i < bytes.length; ++i) write_byte(bytes.bytes[i]);
    if (cursor_shown) {
        place_display_cursor();
        video_set_cursor_shape(visible_shape());
    }
    video_sync();
}

void console_line_end() {
    static const uint8_t carriage_return = kCarriageReturn;
    console_write_bytes(ByteString{&carriage_return, 1});
}

CursorVisibility console_set_cursor(CursorVisibility visibility) {
    CursorVisibility before = console.cursor;
    if (visibility == CursorVisibility::shown) {
        place_display_cursor();
        video_set_cursor_shape(visible_shape());
    } else {
        video_set_cursor_shape(hidden_shape());
    }
    console.cursor = visibility;
    video_sync();
    return before;
}

uint8_t console_start_mode() { return console.mode; }
DisplayClass console_display_class() { return console.display; }

// The simulated PC's copy of the core lets the tests read this state.
#ifdef DORLPRINT_TEST_ACCESS
OutputPosition console_output_position() { return OutputPosition{console.row, console.column}; }
#endif
