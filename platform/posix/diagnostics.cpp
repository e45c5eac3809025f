#include "platform/posix/diagnostics.h"

#include <errno.h>
#include <signal.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

namespace {

const char* program_name = "dorlprint";

// A standard error that cannot take the line (a closed pipe, a full disk)
// loses it; the run's exit status is what matters then. SIGPIPE is held
// back for the write and a SIGPIPE it raised is taken away, so a closed
// pipe cannot end the process by its signal.
void write_to_standard_error(const char* bytes, size_t length) {
    sigset_t pipe_signal;
    sigset_t before;
    sigemptyset(&pipe_signal);
    sigaddset(&pipe_signal, SIGPIPE);
    sigprocmask(SIG_BLOCK, &pipe_signal, &before);
    sigset_t pending;
    bool pending_before = sigpending(&pending) == 0 && sigismember(&pending, SIGPIPE) == 1;
    size_t done = 0;
    while (done < length) {
        ssize_t n = write(STDERR_FILENO, bytes + done, length - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<size_t>(n);
    }
    struct timespec no_wait = {0, 0};
    if (!pending_before && sigpending(&pending) == 0 && sigismember(&pending, SIGPIPE) == 1) {
        sigtimedwait(&pipe_signal, nullptr, &no_wait);
    }
    sigprocmask(SIG_SETMASK, &before, nullptr);
}

}  // namespace

void diagnostics_set_program_name(const char* argv0) {
    if (argv0 == nullptr || *argv0 == '\0') return;
    const char* slash = strrchr(argv0, '/');
    program_name = slash != nullptr ? slash + 1 : argv0;
}

const char* diagnostics_program_name() { return program_name; }

OutputBuffer diagnostics_start_named_line(DiagnosticLineRoom& room) {
    OutputBuffer line{room, sizeof room, write_to_standard_error};
    output_append_text(line, program_name);
    output_append_text(line, ": ");
    return line;
}

void diagnostics_end_line(OutputBuffer& line) {
    output_push(line, '\n');
    output_flush(line);
}
