#include "platform/posix/line_renderer.h"

#include "platform/host/fresh_line.h"
#include "platform/host/glyphs.h"

namespace {

constexpr uint8_t kBlank = ' ';
constexpr char kEraseOne[] = "\b \b";

// The character of a cell; a cell the program has not stored is blank here,
// as nothing of what the terminal showed before can be kept in place.
uint8_t character_at(const Frame& frame, int row, int column) {
    int cell = row * frame.width + column;
    return frame.written[cell] ? frame.cells[2 * cell] : kBlank;
}

// The length of `row` without its trailing blanks, but at least `keep`.
int text_length(const Frame& frame, int row, int keep) {
    int length = frame.width;
    while (length > keep && character_at(frame, row, length - 1) == kBlank) --length;
    return length;
}

// How many of the characters written on the current line still agree with
// frame row `row`.
int agreeing_length(const LineRenderer& lines, const Frame& frame, int row) {
    int same = 0;
    while (same < lines.shown_length && lines.shown[same] == character_at(frame, row, same)) ++same;
    return same;
}

void append_character(OutputBuffer& out, uint8_t character) {
    char glyph[kGlyphUtf8Max];
    output_append(out, glyph, cp437_utf8(character, glyph));
}

// Brings the written part of the current row to the first `length` cells of
// frame row `row`: back to where the two agree, then on.
void bring_row_to(LineRenderer& lines, const Frame& frame, int row, int length, OutputBuffer& out) {
    int same = agreeing_length(lines, frame, row);
    if (same > length) same = length;
    for (; lines.shown_length > same; --lines.shown_length) output_append(out, kEraseOne, sizeof kEraseOne - 1);
    for (; lines.shown_length < length; ++lines.shown_length) {
        uint8_t character = character_at(frame, row, lines.shown_length);
        lines.shown[lines.shown_length] = character;
        append_character(out, character);
    }
}

}  // namespace

void line_renderer_reset(LineRenderer& lines) {
    lines.row = 0;
    lines.shown_length = 0;
}

void line_renderer_render(LineRenderer& lines, const Frame& frame, const TerminalStrings& strings, OutputBuffer& out) {
    if (!frame.cursor_placed || !frame.cursor_visible) return;
    int width = frame.width < kRendererColumns ? frame.width : kRendererColumns;
    int cursor_row = frame.cursor_row < kRendererRows ? frame.cursor_row : kRendererRows - 1;
    int cursor_column = frame.cursor_column < width ? frame.cursor_column : width;
    // A row is ended with what it shows: blanks already written at its end
    // (the one after a question left unanswered) stay, as erasing them
    // would change nothing on the screen.
    for (; lines.row < cursor_row; ++lines.row) {
        bring_row_to(lines, frame, lines.row, text_length(frame, lines.row, agreeing_length(lines, frame, lines.row)),
                     out);
        output_append_text(out, strings.line_end);
        lines.shown_length = 0;
    }
    // A cursor that went back to a row already ended (an erase across the
    // wrap of a long answer) cannot follow it up the screen: the row is
    // written again on a new line, and the lines go on from there.
    if (cursor_row < lines.row) {
        output_append_text(out, strings.line_end);
        lines.row = cursor_row;
        lines.shown_length = 0;
    }
    bring_row_to(lines, frame, lines.row, text_length(frame, lines.row, cursor_column), out);
}

void line_renderer_fresh_line(LineRenderer& lines, const Frame& frame, const TerminalStrings& strings,
                              OutputBuffer& out) {
    if (!frame.cursor_placed) {
        int rows = fresh_line(frame.cells, frame.width, 0, 0).line_feeds;
        for (lines.row = 0; lines.row < rows; ++lines.row) {
            lines.shown_length = 0;
            bring_row_to(lines, frame, lines.row, text_length(frame, lines.row, 0), out);
            output_append_text(out, strings.line_end);
        }
        lines.shown_length = 0;
        return;
    }
    if (lines.shown_length == 0) return;
    output_append_text(out, strings.line_end);
    ++lines.row;
    lines.shown_length = 0;
}
