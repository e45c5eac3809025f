// Standard input (handle 0) when the command line has given the program a
// file or a device other than the console, as `DORLPRNT < ANSWERS.TXT` or
// `DORLPRNT < NUL` in a batch file does: the answers are read from it, one a
// line, in place of the keys typed on the keyboard.
#pragma once

#include "platform/keyboard.h"

// True when handle 0 is a file, or a device that is not the console input
// (INT 21h AX=4400h). Asked once; a DOS that cannot tell leaves the keyboard.
bool standard_input_redirected();

// The next key of the answers, one byte of standard input at a time:
//   CR, LF, or CR LF once   Enter
//   1Ah (Ctrl-Z), the end   Enter, and Enter for every key after it
//   00h                     no key (0000h, which the line editor ignores),
//                           so that text saved as UTF-16 reads as its ASCII
//                           characters; each is a pass of the key wait of
//                           its own, whose break test sees a Ctrl-Break
//                           while an input of nothing but NULs is read
//   every other byte        the key of that character of code page 437, so
//                           ESC is Esc; the marks of UTF-8 and UTF-16
//                           (EF BB BF, FF FE, FE FF) are characters above 127,
//                           which no question takes
Keystroke standard_input_key();
