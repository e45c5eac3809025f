// A spooler or filter as printer port 1: a command run by /bin/sh -c with
// the bytes on its standard input. It runs in a process group of its own,
// so that the break key on the terminal does not end it, and with the
// signals and mask it would get from a shell. What it writes to its
// standard output and error goes to a file of its own, read once it has
// ended, so a command that says much never blocks on us, and it never
// writes to the terminal, so `stty tostop` cannot stop it.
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
    stopped_waiting,  // `stop_waiting` said so: left to finish its job alone
};

// At the end, once its standard input is closed: waits up to `timeout_ms`
// for the command, and after each wake-up asks `stop_waiting` whether to
// go on waiting. A command still running at the time-out is sent SIGTERM,
// and SIGKILL after a grace period, so nothing of it is left behind.
SpoolerEnd spooler_finish(int timeout_ms, bool (*stop_waiting)(), int* status);

// What the command wrote, up to `capacity` bytes, into `bytes`; its length.
size_t spooler_take_output(char* bytes, size_t capacity);
