// The answers read from standard input when it is a file or a pipe, as the
// PC's keystrokes. A file of answers has no terminal sequences and no
// timing: the same bytes give the same keys on every hosted platform,
// however they are split into reads and however slowly they come. Pure: no
// I/O.
//
//   CR, LF, CR LF          Enter, once for the pair, also when a read or a
//                          pause falls between its CR and its LF
//   08h and 7Fh            Backspace
//   ESC                    Esc, whatever follows it
//   Tab                    Tab
//   other control codes    that code, as its Ctrl key gives it
//   printable ASCII        the character
//   a character above 127  one key: its code page 437 byte, FFh when the set
//                          lacks it
//   Ctrl-Z (1Ah)           the end of the answers, as it ends a text file on
//                          DOS: it and whatever follows it give no key
//   bytes that make no     ignored: a stray or cut UTF-8 sequence, an
//   character              overlong form, half a UTF-16 surrogate pair
//
// The text is UTF-8 unless it starts with a byte order mark:
//   EF BB BF   UTF-8, the mark skipped
//   FF FE      UTF-16, little-endian (what PowerShell 5.1's > writes)
//   FE FF      UTF-16, big-endian
// UTF-16 is read as text: its characters follow the rules above, CR LF
// pairing included.
#pragma once

#include "platform/host/line_ends.h"
#include "platform/keyboard.h"

#include <stdint.h>

enum class AnswerEncoding : uint8_t { undecided, utf8, utf16_little, utf16_big };

struct AnswerDecoder {
    AnswerEncoding encoding;
    uint8_t mark_start;       // undecided: FFh or FEh, which may begin a UTF-16 mark; 0 when none
    bool at_start;            // no character yet: a UTF-8 mark here is skipped
    LineEnds line_ends;
    uint32_t code_point;      // UTF-8: the character being collected
    uint8_t continuation_left;
    uint8_t sequence_length;  // UTF-8: the bytes of the character being collected
    bool unit_half;           // UTF-16: the first byte of a unit has come
    uint8_t unit_first;
    uint16_t high_surrogate;  // UTF-16: the first half of a pair, 0 when none
    bool ended;               // a Ctrl-Z has come
};

enum class AnswerFed : uint8_t {
    nothing,  // no keystroke yet
    key,      // `key` is the next keystroke
    end,      // the answers have ended: no keystroke ever comes again
};

void answer_decoder_reset(AnswerDecoder& decoder);

// Takes one byte of standard input; with AnswerFed::key, `key` is the
// keystroke it finished.
AnswerFed answer_decoder_feed(AnswerDecoder& decoder, uint8_t byte, Keystroke* key);

// Right after a CR: the length of the LF that would pair with it (1 in
// UTF-8, 2 in UTF-16), so that a reader that stops at a line end can take
// the whole of it; 0 anywhere else.
uint8_t answer_decoder_pair_length(const AnswerDecoder& decoder);

// Whether the answer_decoder_pair_length() bytes at `bytes` are that LF.
bool answer_decoder_is_pair(const AnswerDecoder& decoder, const uint8_t* bytes);
