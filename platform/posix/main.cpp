// The entry point on a POSIX host: the terminal, the display model and the
// wake-up pipe are made ready, then the program runs.
#include "common/run_frame.h"
#include "platform/posix/diagnostics.h"
#include "platform/posix/display.h"
#include "platform/posix/terminal.h"
#include "platform/posix/wait.h"

#include <signal.h>

int main(int argc, char** argv) {
    if (argc > 0) diagnostics_set_program_name(argv[0]);
    // A spooler command is waited for at the end, even when the parent
    // had children reaped automatically.
    signal(SIGCHLD, SIG_DFL);
    terminal_open();
    display_init();
    wait_prepare();
    program_entry();
}
