// The keys of the answer rules as a PC's keyboard BIOS gives them (INT 16h
// AH=00h): the character code, or 0 for a key without a character, and the
// scan code of a US keyboard. The simulated PC's suite and the DOSBox suite
// type these.
#pragma once

#include "tests/expected.h"

#include <cstdint>
#include <string>

struct PcKeystroke {
    uint8_t character;  // AL
    uint8_t scan;       // AH
};

// A character above 7Fh has scan code 0, as the keyboard BIOS gives a
// character typed on the numeric keypad with Alt held down.
PcKeystroke pc_keystroke(Key key);

// The keys of `typed`, one a character: "\r" is Enter, "\b" Backspace,
// "\x1b" Esc, "\x03" Ctrl-C and "\t" Tab, every other byte the key of that
// character.
Keys typed_keys(const std::string& typed);
