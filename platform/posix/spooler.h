// A spooler or filter as printer port 1: a command run by /bin/sh -c with
// the bytes on its standard input. It runs in a process group of its own,
// so that the break key on the terminal does not end it, and with the
// signals and mask it would get from a shell. What it writes to its
// standard output and error comes through a pipe of its own, read while
// the run waits for it at the end, and only its last lines are kept
// (platform/posix/output_tail.h), so a command that says much never blocks
// on us nor fills memory or disk; it never writes to the terminal, so
// `stty tostop` cannot stop it.
#pragma once

#include <stddef.h>
#include <stdint.h>

// Starts `command`. The descriptor its standard input reads, for writing
// without blocking, or -1 with the errno.
int spooler_start(const char* command);

// A command has been started and not yet finished.
bool spooler_running();

enum class SpoolerEnd : uint8_t {
    ended,            // by itself; `status` is how (waitpid)
    timed_out,        // still running at the time-out: ended, and reaped
    wanted_terminal,  // stopped for reading or writing the terminal: ended
    not_learnt,       // waiting for it failed; `status` is the errno
    stopped_waiting,  // `stop_waiting` said so: left to finish its job alone
};

// At the end, once its standard input is closed: waits up to `timeout_ms`
// for the command, reading what it writes, and after each wake-up asks
// `stop_waiting` whether to go on waiting. A command stopped by the
// terminal (SIGTTIN, SIGTTOU: it is in the background) is sent SIGKILL
// where it stands, and is never let go on to the terminal; one still
// running at the time-out is sent SIGTERM, and SIGKILL after a grace
// period, so nothing of it is left behind. A command left to finish alone
// has its further output read and thrown away by cat, so it neither dies
// of SIGPIPE nor blocks on a full pipe.
SpoolerEnd spooler_finish(int timeout_ms, bool (*stop_waiting)(), int* status);

// The last whole lines the command wrote, into `lines` (room for
// kOutputTailBytes); their length, with the bytes before them that are
// left out in `left_out`.
size_t spooler_output(char* lines, uint64_t* left_out);
