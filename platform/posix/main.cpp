// The entry point on a POSIX host: the terminal, the display model and the
// signal pipe are made ready, then the program runs.
#include "common/run_frame.h"
#include "platform/posix/host.h"

#include <signal.h>
#include <string.h>

namespace {

const char* program_name = "dorlprint";

}  // namespace

const char* host_program_name() { return program_name; }

int main(int argc, char** argv) {
    if (argc > 0 && argv[0] != nullptr) {
        const char* slash = strrchr(argv[0], '/');
        program_name = slash != nullptr ? slash + 1 : argv[0];
    }
    // A spooler command is waited for at the end, even when the parent
    // had children reaped automatically.
    signal(SIGCHLD, SIG_DFL);
    terminal_open();
    video_init();
    signals_prepare();
    program_entry();
}
