/*
 * Turns the command line into a Mode, or ends the process. getopt_long works through the leading
 * options: help and version write to standard output and exit through finish_output, while an
 * unknown option or an operand is named on standard error and exits through refuse. Only a line
 * read to its end without either gives the caller a mode.
 */
#include "platform/posix/command_line.h"

#include "platform/host/exit_status.h"
#include "platform/host/status_report.h"
#include "platform/posix/diagnostics.h"

#include <errno.h>
#include <getopt.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

namespace {

constexpr const char* kVersion = DORLPRINT_VERSION;

constexpr const char* kSetterSummary =
    "Switch an ESC/P dot-matrix printer into the DORL print mode: superscript\n"
    "characters on lines 20/216 inch apart, made narrower still with condensed\n"
    "characters if you like. Two yes/no questions on the terminal come first.\n";

constexpr const char* kResetSummary =
    "Put an ESC/P dot-matrix printer back into its power-on state (ESC @), for\n"
    "example after dorlprint.\n";

constexpr const char* kCommonHelp =
    "\n"
    "The bytes go to printer port 1, which LPT1 names:\n"
    "  LPT1=/dev/usb/lp0       a printer device (unset: /dev/usb/lp0, then /dev/lp0)\n"
    "  LPT1=FILE               a file, created if missing and appended to\n"
    "  LPT1=cups:QUEUE         the CUPS queue QUEUE, one raw job followed to the end\n"
    "  LPT1=socket://HOST[:PORT]  a network printer's raw port (unset PORT: 9100)\n"
    "  LPT1='|COMMAND'         a spooler command, e.g. '|lp -d QUEUE -o raw'\n"
    "  LPT1_TIMEOUT=SECONDS    how long the port may keep the run waiting\n"
    "                          (unset: 20)\n"
    "\n";

constexpr const char* kEndsHelp =
    "Ctrl-\\ (the terminal's quit key) is the break key: it ends the run silently.\n"
    "\n"
    "Exit status: 0 normal end or break key; 1 a start-up check failed, or the\n"
    "terminal has no keyboard mode; 2 a wrong argument or LPT1_TIMEOUT; 24 printer\n"
    "time-out or no printer; 27 out of paper; 57 printer I/O error, or a failed\n"
    "spooler command, CUPS job or connection; 128+N ended by signal N.\n"
    "\n";

void usage_line(FILE* out) { fprintf(out, "Usage: %s [-h | --help | --version | --status]\n", diagnostics_program_name()); }

// Output that could not be written (a full disk, a closed descriptor) is
// said on standard error, with status 1.
[[noreturn]] void finish_output(FILE* out, const char* what) {
    // ferror catches a write that failed earlier, when the buffer filled, even if this last fflush
    // has nothing left to write and succeeds.
    if (fflush(out) == 0 && !ferror(out)) exit(EXIT_SUCCESS);
    fprintf(stderr, "%s: the %s could not be written: %s\n", diagnostics_program_name(), what, strerror(errno));
    exit(EXIT_FAILURE);
}

[[noreturn]] void show_help(Program program) {
    // The results of these writes go unchecked here, since finish_output asks the stream
    // afterwards whether one of them failed.
    usage_line(stdout);
    fputs(program == Program::setter ? kSetterSummary : kResetSummary, stdout);
    fputs(kCommonHelp, stdout);
    fputs(kStatusHelp, stdout);
    fputs(kEndsHelp, stdout);
    fputs("The manual, dorlprint(1), tells the rest for both programs.\n", stdout);
    finish_output(stdout, "help");
}

[[noreturn]] void refuse() {
    usage_line(stderr);
    fprintf(stderr, "Try '%s --help' for more information.\n", diagnostics_program_name());
    exit(kExitUsage);
}

}  // namespace

Mode command_line_parse(Program program, int argc, char** argv) {
    // kHelp is 'h' so that -h and --help arrive as the same value. The short string below lists
    // only h, so 'V' and 'S' are mere return values and -V is refused.
    enum Option : int { kHelp = 'h', kShowVersion = 'V', kShowStatus = 'S' };
    static const struct option options[] = {
        {"help", no_argument, nullptr, kHelp},
        {"version", no_argument, nullptr, kShowVersion},
        {kStatusOption, no_argument, nullptr, kShowStatus},
        {nullptr, 0, nullptr, 0},
    };
    // "+": stop at the first operand, which is refused below. The messages
    // are our own, so that they name the program as its other lines do.
    opterr = 0;
    Mode mode = Mode::dialogue;
    for (;;) {
        int option = getopt_long(argc, argv, "+h", options, nullptr);
        if (option == -1) break;
        switch (option) {
        // No break is needed here or after the version: both cases end in a call that does not
        // return.
        case kHelp: show_help(program);
        case kShowVersion:
            printf("%s %s\n", diagnostics_program_name(), kVersion);
            finish_output(stdout, "version");
        // Reading goes on, so --status --help still shows the help, and --status with an operand
        // is still refused.
        case kShowStatus: mode = Mode::status; break;
        default:
            if (argv[optind - 1][0] == '-' && argv[optind - 1][1] == '-') {
                fprintf(stderr, "%s: unknown option '%s'\n", diagnostics_program_name(), argv[optind - 1]);
            } else {
                fprintf(stderr, "%s: unknown option '-%c'\n", diagnostics_program_name(), optopt);
            }
            refuse();
        }
    }
    // A lone -- is stepped over by getopt_long and leaves optind equal to argc, which is accepted;
    // with -- x, optind is 2 and argc 3, so x is refused.
    if (optind < argc) {
        fprintf(stderr, "%s: unexpected argument '%s'\n", diagnostics_program_name(), argv[optind]);
        refuse();
    }
    return mode;
}
