// The ESC/P commands the programs send, and how each is handed to the
// printer channel: one printer sequence each (the printer gets all of it or
// none), one item per byte, control bytes from character from code,
// printable bytes as one-character literals.
//
//   reset sequence    1B 40              ESC @      initialise printer: every
//                                                   setting back to power-on
//   condensed code    0F                 SI         condensed mode, about 17
//                                                   characters per inch
//   compact sequence  1B 53 00 1B 33 14  ESC S 0    superscript
//                                        ESC 3 20   line spacing 20/216 inch
//                                                   (20/180 on 24-pin printers)
//
// The byte after ESC S is the value 0, not the digit; the byte after ESC 3
// is the value 20 (DC4), not the characters "20".
#pragma once

#include "common/run_time_error.h"

// Where each byte's failure is reported: one program position per item.
struct ResetPositions {
    ProgramPosition escape, at_sign;
};
struct CompactPositions {
    ProgramPosition escape_s, s, superscript_parameter, escape_3, three, spacing_parameter;
};

void send_reset_sequence(const ResetPositions& positions);
void send_condensed_code(ProgramPosition position);
void send_compact_sequence(const CompactPositions& positions);
