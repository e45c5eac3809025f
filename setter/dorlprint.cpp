#include "setter/dorlprint.h"

#include "common/console.h"
#include "common/printer_commands.h"
#include "common/prompted_input.h"
#include "common/run_frame.h"

namespace {

constexpr char kBanner[] = "DORL PRINT v1.0 - 01-31-88 - Zorvane";
constexpr char kFirstPrompt[] = "Do you really want DORL print";
constexpr char kSecondPrompt[] = "Do you want CONDENSED DORL print";

// Program positions of the steps that can fail.
constexpr ResetPositions kResetAt = {{25}, {32}};
constexpr ProgramPosition kFirstAnswerAt = {46};
constexpr ProgramPosition kSecondAnswerAt = {118};
constexpr ProgramPosition kCondensedAt = {142};
constexpr CompactPositions kCompactAt = {{149}, {156}, {162}, {169}, {176}, {183}};

}  // namespace

//  1. begin step; 2. clear the screen; 3. banner and three line ends;
//  4. reset the printer, whatever the answers;
//  5. first question; 6. not yes: END;
//  7. an empty line; 8. second question; 9. yes: condensed code;
//  10. compact sequence; 11. END.
void dorlprint_main() {
    begin_step();
    console_clear_screen();
    console_show_text(text(kBanner));
    console_line_end();
    console_line_end();
    console_line_end();
    send_reset_sequence(kResetAt);

    prompted_input(text(kFirstPrompt));
    ByteString first_answer = take_answer_item(kFirstAnswerAt);
    if (!is_yes_answer(first_answer)) normal_end();

    console_line_end();
    prompted_input(text(kSecondPrompt));
    ByteString second_answer = take_answer_item(kSecondAnswerAt);
    if (is_yes_answer(second_answer)) send_condensed_code(kCondensedAt);
    send_compact_sequence(kCompactAt);
    normal_end();
}
