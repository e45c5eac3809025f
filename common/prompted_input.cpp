#include "common/prompted_input.h"

#include "common/console.h"
#include "common/run_frame.h"
#include "common/test_access.h"
#include "platform/keyboard.h"

namespace {

constexpr uint8_t kBackspace = 8;
constexpr uint8_t kEnter = 13;
constexpr uint8_t kEscape = 27;
constexpr uint8_t kFirstPrintable = 32;
constexpr uint8_t kLastPrintable = 126;
constexpr uint8_t kQuote = '"';
constexpr uint8_t kComma = ',';

// One erase step on screen: left, a blank, left again. Moving left from
// column 1 goes to the end of the row above, so wrapped text erases too.
constexpr uint8_t kEraseStep[] = {0x1D, ' ', 0x1D};
constexpr uint8_t kEraseStepLength = sizeof kEraseStep;

struct TypedLine {
    uint8_t characters[kTypedLineMax];
    uint8_t length;
    uint8_t read_position;
};

TypedLine line;

// Removes the last `count` characters; on screen the erase steps go out as
// one write.
void erase(uint8_t count) {
    static uint8_t steps[kTypedLineMax * kEraseStepLength];
    uint16_t length = 0;
    for (uint8_t i = 0; i < count; ++i) {
        for (uint8_t byte : kEraseStep) steps[length++] = byte;
    }
    line.length = static_cast<uint8_t>(line.length - count);
    console_write_bytes(ByteString{steps, length});
}

// Each pass tests for a break first, so Ctrl-Break ends the wait at once.
Keystroke wait_for_key() {
    for (;;) {
        break_test();
        if (keyboard_key_waiting()) return keyboard_read_key();
        keyboard_idle();
    }
}

bool is_printable(uint8_t character) { return character >= kFirstPrintable && character <= kLastPrintable; }

bool is_erase_key(Keystroke key) {
    return key.character == kBackspace || (key.character == 0 && key.scan == kScanLeftArrow);
}

void run_line_editor() {
    line.length = 0;
    CursorVisibility before = console_set_cursor(CursorVisibility::shown);
    for (;;) {
        Keystroke key = wait_for_key();
        if (is_printable(key.character)) {
            if (line.length == kTypedLineMax) continue;
            line.characters[line.length] = key.character;
            console_write_bytes(ByteString{&line.characters[line.length], 1});
            ++line.length;
        } else if (is_erase_key(key)) {
            if (line.length > 0) erase(1);
        } else if (key.character == kEscape) {
            if (line.length > 0) erase(line.length);
        } else if (key.character == kEnter) {
            break;
        }
    }
    console_set_cursor(before);
}

void skip_spaces() {
    while (line.read_position < line.length && line.characters[line.read_position] == ' ') ++line.read_position;
}

bool next_is(uint8_t character) {
    return line.read_position < line.length && line.characters[line.read_position] == character;
}

}  // namespace

void prompted_input(ByteString prompt, QuestionMark question_mark, LineEnd line_end) {
    console_write_bytes(prompt);
    if (question_mark == QuestionMark::shown) console_write_bytes(text("? "));
    run_line_editor();
    if (line_end == LineEnd::written) console_line_end();
    line.read_position = 0;
}

// Leading spaces are skipped. A quoted item runs to the next quote (or the
// end of the line), commas included; otherwise the item runs to the first
// comma or the end, trailing spaces kept. One comma after the item is
// skipped.
ByteString take_answer_item(ProgramPosition position) {
    skip_spaces();
    uint8_t start = line.read_position;
    uint8_t end;
    if (next_is(kQuote)) {
        start = ++line.read_position;
        while (line.read_position < line.length && !next_is(kQuote)) ++line.read_position;
        end = line.read_position;
        if (next_is(kQuote)) ++line.read_position;
        skip_spaces();
    } else {
        while (line.read_position < line.length && !next_is(kComma)) ++line.read_position;
        end = line.read_position;
    }
    if (next_is(kComma)) ++line.read_position;

    uint8_t length = static_cast<uint8_t>(end - start);
    if (length == 0) return kEmptyString;
    uint8_t* item = string_storage_take(length);
    if (item == nullptr) raise_run_time_error(RunTimeError::out_of_storage, position);
    for (uint8_t i = 0; i < length; ++i) item[i] = line.characters[start + i];
    return ByteString{item, length};
}

bool is_yes_answer(ByteString answer) {
    return string_compare(answer, text("Y")) == Ordering::equal || string_compare(answer, text("y")) == Ordering::equal;
}

// The simulated PC's copy of the core lets the tests read this state.
#ifdef DORLPRINT_TEST_ACCESS
ByteString typed_line() { return ByteString{line.characters, line.length}; }
#endif
