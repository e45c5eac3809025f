// Signals as events of ordinary code. The handlers only note what came and
// wake the wait; signals_service(), called from the key wait and the printer
// wait, hands each event to the reaction the host gave at install:
//
//   SIGINT, SIGQUIT   the break request (Ctrl-\ on the terminal, kill -INT,
//                     a BREAK on a serial line), taken by signals_break_take()
//   SIGTERM, SIGHUP   end, with 128 + the signal (SIGHUP stays ignored under
//                     nohup)
//   SIGUSR1, SIGUSR2, the same end, as for SIGTERM: every other signal
//   SIGALRM, SIGIO,   whose default action ends the process and that comes
//   SIGXCPU, the      from outside the code (a kill, a timer, a limit);
//   real-time         one ignored at start stays ignored
//   signals, ...
//   SIGTSTP           suspend
//   SIGCONT           resume, then redraw
//   SIGWINCH          redraw
//   SIGFPE            a fault: division or overflow; one sent by another
//                     process (kill -FPE) counts as a division
//   SIGPIPE, SIGXFSZ  raised by a write of the program itself (a spooler
//                     that has gone, a capture file at the size limit):
//                     left alone, the write's EPIPE or EFBIG says it; sent
//                     by another process: the end, as for SIGTERM
//   SIGSEGV, SIGBUS,  a crash: the crash reaction in the handler, then the
//   SIGILL, SIGABRT,  signal goes on to what was there before (the default,
//   SIGTRAP, SIGSYS   a core dump, or a sanitizer's report). SIGKILL and
//                     SIGSTOP cannot be caught.
//
// Every signal handled is unblocked at install, whatever the parent blocked.
//
// A crash that another process sent (kill -ABRT, -SEGV), and one that the
// reaction cannot act on yet (the screen is half updated) and that can wait
// (every one but a real fault of the processor and a signal the process
// sent itself, as abort() does), is held until the printer holds whole
// sequences:
// it is raised again from signals_service() or signals_restore(), whichever
// comes first, and meanwhile a write to a terminal that takes no output
// gives up (signals_crash_held()).
//
// The end and a sent fault wait while the printer holds part of a printer
// sequence (platform/host/whole_sequences.h): they are acted on once its
// last byte is taken, and at once anywhere else, also while the first byte
// of a sequence waits at a port that takes none.
#pragma once

#include "platform/host/whole_sequences.h"
#include "platform/system.h"

#include <stdint.h>

// Whether a crash can be held until ordinary code has gone on: a signal
// from elsewhere can; a real fault of the processor (it comes again as
// soon as its handler returns) and one the process sent itself cannot.
enum class CrashWait : uint8_t { possible, impossible };

struct SignalReactions {
    // A real arithmetic fault, called in its handler (returning would
    // repeat the instruction), or a sent SIGFPE, called by the service.
    FaultHandler fault;
    // SIGTERM, SIGHUP and the other ends from outside, with the exit
    // status 128 + the signal.
    EndHandler end;
    // SIGTSTP. The reaction gives the terminal back, calls signals_stop()
    // and takes the terminal again.
    void (*suspend)();
    // SIGCONT: a shell may have put its own modes on the terminal.
    void (*resume)();
    // SIGWINCH and SIGCONT: draw everything again.
    void (*redraw)();
    // In the handler of a crash: only async-signal-safe calls. Returns
    // false, having done nothing, when it cannot act before ordinary code
    // has gone on: the crash is then held. A crash that cannot wait is
    // acted on at once, as well as it can be.
    bool (*crash)(CrashWait wait);
};

void signals_install(const SignalReactions& reactions);

// The actions as found; then a held crash takes its course. Safe to call
// twice.
void signals_restore();

// Hands what the handlers noted to the reactions, outside any handler: a
// held crash first, raised again so that it takes its course. An
// end and a sent fault go on as `ends` allows (platform/host/
// whole_sequences.h); their reactions do not return.
void signals_service(Ends ends);

// A printer sequence begins or ends; a byte of it has gone to the printer.
void signals_note_sequence_boundary();
void signals_note_byte_taken();

// The terminal has gone away: from here on the run ends as on SIGHUP.
void signals_note_hang_up();

// True once an end (SIGTERM, SIGHUP, another end from outside) or a
// hang-up has been noted.
bool signals_end_pending();

// True while a crash is held.
bool signals_crash_held();

// 128 + the signal of a noted end, or 0.
uint8_t signals_end_status();

// Tests and clears the break request.
bool signals_break_take();

// Tests the break request and leaves it as it is.
bool signals_break_pending();

// Stops the process as SIGTSTP would have; returns once it is continued.
void signals_stop();
