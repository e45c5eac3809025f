// Terminal input bytes to PC keystrokes (character code and scan code, as
// INT 16h gives them). Pure: no I/O and no clock; the caller says when the
// escape time-out has passed. Only the terminal's bytes come here: answers
// from a file or pipe go to platform/host/answer_decoder.h, which knows no
// sequences.
//
// Understood input:
//   printable ASCII                 the character, with its key's scan code
//   7F and 08                       Backspace (8)
//   CR, LF and CR LF                Enter (13), once (platform/host/
//                                   line_ends.h): with ICRNL on, the terminal
//                                   turns the Enter of keys typed before the
//                                   program took it into LF, which cannot be
//                                   told from Ctrl-J
//   ESC alone (time-out)            Esc (27)
//   ESC [ params final              CSI keys of xterm, the Linux console, rxvt
//                                   and tmux: arrows, Home, End, Ins, Del, PgUp,
//                                   PgDn, F1-F12, with xterm modifiers ;2 to ;8
//                                   and rxvt's $ ^ @ endings
//   ESC [ [ A..E                    Linux console F1-F5
//   ESC O final                     SS3 keys: arrows, Home, End, F1-F4, keypad
//   ESC byte                        an Alt key (extended, ignored by editors)
//   UTF-8 character                 one key with a code above 127
// Anything else that starts as a sequence (unknown final, broken by a
// control byte, cut by the time-out) becomes one ignored key, code 0 scan 0,
// so that no piece of it is ever taken as typed text.
#pragma once

#include "platform/host/line_ends.h"
#include "platform/keyboard.h"

#include <stdint.h>

// How long an ESC may wait for the rest of its sequence.
constexpr int kEscapeTimeoutMs = 50;

enum class DecoderState : uint8_t { ground, escape, csi, csi_linux, ss3, utf8 };

constexpr uint8_t kDecoderParamMax = 16;
constexpr uint8_t kDecoderQueueMax = 4;

struct KeyDecoder {
    DecoderState state;
    LineEnds line_ends;
    bool broken;                // the open sequence can no longer be a known key
    uint8_t params[kDecoderParamMax];
    uint8_t param_length;
    uint32_t code_point;        // UTF-8 being collected
    uint8_t continuation_left;
    Keystroke queue[kDecoderQueueMax];
    uint8_t queue_head;
    uint8_t queue_length;
};

void key_decoder_reset(KeyDecoder& decoder);

// Takes one input byte; finished keys go to the decoder's queue.
void key_decoder_feed(KeyDecoder& decoder, uint8_t byte);

// No further byte came within kEscapeTimeoutMs: a lone ESC becomes Esc, an
// unfinished sequence one ignored key.
void key_decoder_timeout(KeyDecoder& decoder);

// True while a sequence is open and waits for more bytes or the time-out.
bool key_decoder_pending(const KeyDecoder& decoder);

// Takes the next finished key; false when there is none.
bool key_decoder_take(KeyDecoder& decoder, Keystroke* key);
