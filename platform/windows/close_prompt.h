// The wait for a key before the end, for a console that closes with the
// program. Started from Explorer (a double click, a shortcut), the program
// gets a console of its own, with no other process in it, and Windows
// closes it as soon as the program ends, taking the last screen (the
// answers, an error report, the port's line on standard error) with it. So
// the program says "Press any key to close this window." and waits for a
// key first. Run from a shell, the shell shares the console and keeps it
// open, and nothing is waited for. The wait is bounded by nothing but a
// key, so it is made only where a person can press one: keys from the
// console itself, not a file or pipe (Task Scheduler, redirected input),
// not in session 0, where services and the tasks that run whether or not
// anyone is logged on have a console no one sees, and not after the
// console announced its own end (the window closed, logoff, shutdown).
//
// Pure code: it builds and is tested on every host.
#pragma once

#include <stdint.h>

// The words of the wait, on a line of their own below everything shown.
constexpr char kClosePrompt[] = "Press any key to close this window.";

enum class KeysFrom : uint8_t { console, stream, none };
enum class Session : uint8_t { a_users, services };
enum class RunEnded : uint8_t { by_the_program, by_a_console_event };
enum class CloseWait : uint8_t { none, for_a_key };

// `console_processes` is what GetConsoleProcessList counts: the program
// alone is 1, no console 0.
CloseWait close_wait_for(uint32_t console_processes, Session session, KeysFrom keys, RunEnded ended);
