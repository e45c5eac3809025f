// Prompted input: a prompt, a one-line editor, and the answer item taken
// from the typed line.
#pragma once

#include "common/byte_string.h"
#include "common/run_time_error.h"

#include <stdint.h>

constexpr uint8_t kTypedLineMax = 255;

enum class QuestionMark : uint8_t { shown, left_out };
enum class LineEnd : uint8_t { written, stay_on_line };

// Writes the prompt (and "? "), runs the line editor until Enter and leaves
// the result as the typed line, read position 0. Ctrl-Break while it waits
// for a key ends the program.
void prompted_input(ByteString prompt, QuestionMark question_mark = QuestionMark::shown,
                    LineEnd line_end = LineEnd::written);

// The next answer item of the typed line, as a new string.
ByteString take_answer_item(ProgramPosition position);

// "Y" or "y", exactly.
bool is_yes_answer(ByteString answer);
