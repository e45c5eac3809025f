// The entry point on Windows: the command line and the port's settings are
// read, then either the port is asked its state (--status), or the console,
// the display model and the wake-up event are made ready and the program
// runs.
#include "common/printer_channel.h"
#include "common/run_frame.h"
#include "platform/host/exit_status.h"
#include "platform/windows/command_line.h"
#include "platform/windows/console.h"
#include "platform/windows/diagnostics.h"
#include "platform/windows/display.h"
#include "platform/windows/port.h"
#include "platform/windows/port_inquiry.h"
#include "platform/windows/wait.h"

namespace {

#ifdef DORLPRINT_RESET_PROGRAM
constexpr Program kProgram = Program::reset;
#else
constexpr Program kProgram = Program::setter;
#endif

// --status ends as a byte sent to the port would: 0, or the run-time
// error its state stands for. Lines that could not be written are said on
// standard error, with status 1, as the help's are.
[[noreturn]] void show_status() {
    TextOutput text;
    text_output_begin(text, GetStdHandle(STD_OUTPUT_HANDLE));
    RunTimeError error{};
    bool refused = printer_status_error(port_inquiry_show(text), &error);
    command_line_finish_output(text, "status", refused ? static_cast<UINT>(error) : 0);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc > 0) diagnostics_set_program_name(argv[0]);
    RunMode mode = command_line_parse(kProgram, argc, argv);
    if (!port_read_settings()) ExitProcess(kExitUsage);
    if (mode == RunMode::status) show_status();
    console_open();
    display_init();
    wait_prepare();
    program_entry();
}
