// The entry point on a POSIX host: the command line and LPT1_TIMEOUT are
// read, the terminal, the display model and the wake-up pipe are made
// ready, then the program runs.
#include "common/printer_channel.h"
#include "common/run_frame.h"
#include "platform/host/exit_status.h"
#include "platform/posix/command_line.h"
#include "platform/posix/diagnostics.h"
#include "platform/posix/display.h"
#include "platform/posix/port.h"
#include "platform/posix/port_query.h"
#include "platform/posix/terminal.h"
#include "platform/posix/wait.h"
#include "platform/system.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

namespace {

#ifdef DORLPRINT_RESET_PROGRAM
constexpr Program kProgram = Program::reset;
#else
constexpr Program kProgram = Program::setter;
#endif

// Standard input, output and error closed at start are opened on /dev/null,
// so that nothing the program opens itself (the wake-up pipe, the port)
// lands on them and is taken for keys or written over by a diagnostic.
void open_missing_standard_descriptors() {
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
        if (fcntl(fd, F_GETFD) >= 0 || errno != EBADF) continue;
        int opened = open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
        if (opened >= 0 && opened != fd) close(opened);
    }
}

// --status ends as a byte sent to the port would: 0, or the run-time
// error its state stands for. Lines that could not be written are said on
// standard error, with status 1, as the help's are.
[[noreturn]] void show_status() {
    RunTimeError error{};
    bool refused = printer_status_error(port_query_show(port_timeout_ms()), &error);
    if (fflush(stdout) != 0 || ferror(stdout)) {
        fprintf(stderr, "%s: the status could not be written: %s\n", diagnostics_program_name(), strerror(errno));
        exit(EXIT_FAILURE);
    }
    exit(refused ? static_cast<int>(error) : EXIT_SUCCESS);
}

}  // namespace

int main(int argc, char** argv) {
    open_missing_standard_descriptors();
    if (argc > 0) diagnostics_set_program_name(argv[0]);
    Mode mode = command_line_parse(kProgram, argc, argv);
    if (!port_read_timeout()) exit(kExitUsage);
    if (mode == Mode::status) show_status();
    // A spooler command is waited for at the end, even when the parent
    // had children reaped automatically.
    signal(SIGCHLD, SIG_DFL);
    // Reading a terminfo entry takes much of the stack; with too little the
    // VT100 set lets the memory check say so on the screen.
    terminal_open(dos_memory_sufficient() ? Terminfo::read : Terminfo::skipped);
    display_init();
    wait_prepare();
    program_entry();
}
