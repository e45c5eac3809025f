/*
 * Sends each ESC/P command as single-byte items inside one printer sequence, so the break test
 * runs before the first byte and not between later ones.
 */
#include "common/printer_commands.h"

#include "common/byte_string.h"
#include "common/printer_channel.h"

namespace {

constexpr int16_t kEscape = 27;
constexpr int16_t kShiftIn = 15;  // SI, condensed mode
constexpr int16_t kSuperscript = 0;
constexpr int16_t kLineSpacing = 20;  // in 216ths of an inch

}  // namespace

void send_reset_sequence(const ResetPositions& at) {
    printer_sequence_begin();
    printer_send(char_from_code(kEscape, at.escape), at.escape);
    printer_send(text("@"), at.at_sign);
    printer_sequence_end();
}

void send_condensed_code(ProgramPosition at) {
    printer_sequence_begin();
    printer_send(char_from_code(kShiftIn, at), at);
    printer_sequence_end();
}

// Uses four bytes of string storage, one per char_from_code call; the literals use none. All six
// bytes count as printer columns, so column 0 becomes 6.
void send_compact_sequence(const CompactPositions& at) {
    printer_sequence_begin();
    printer_send(char_from_code(kEscape, at.escape_s), at.escape_s);
    printer_send(text("S"), at.s);
    // The zero byte is sent like any other, since ByteString carries a length and needs no
    // terminator.
    printer_send(char_from_code(kSuperscript, at.superscript_parameter), at.superscript_parameter);
    printer_send(char_from_code(kEscape, at.escape_3), at.escape_3);
    printer_send(text("3"), at.three);
    printer_send(char_from_code(kLineSpacing, at.spacing_parameter), at.spacing_parameter);
    printer_sequence_end();
}
