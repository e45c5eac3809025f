#include "reset/nodorlprint.h"

#include "common/console.h"
#include "common/printer_commands.h"
#include "common/run_frame.h"

namespace {

constexpr char kBanner[] = "No DORL PRINT v1.0 - 01/31/88 - Zorvane";
constexpr char kConfirmation[] = "Your printer has been initialized.";

constexpr ResetPositions kResetAt = {{25}, {32}};

}  // namespace

//  1. begin step; 2. clear the screen; 3. banner and line end;
//  4. two empty lines; 5. reset the printer; 6. confirmation and line end;
//  7. END.
void nodorlprint_main() {
    begin_step();
    console_clear_screen();
    console_show_text(text(kBanner));
    console_line_end();
    console_line_end();
    console_line_end();
    send_reset_sequence(kResetAt);
    console_show_text(text(kConfirmation));
    console_line_end();
    normal_end();
}
