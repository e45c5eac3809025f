// The Windows programs run under wine, in the pseudo-terminal of the POSIX
// suites: wine is the terminal's own program, so that its console host
// draws the Windows console into a terminal of exactly 25 rows and 80
// columns that starts blank, and the screen is read back through libvterm.
//
// Every run uses the suite's one prefix, made by wine_prefix.sh before the
// first test, with its wineserver already running; printer queues live in
// the suite's CUPS scheduler, started by tests/spooler/cups_scheduler.sh.
// Every wait has a deadline, stretched by the time scale
// (tests/time_scale.h), so a test can fail but never hang.
#pragma once

#include "tests/posix/pty_session.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

// The environment of every wine run: the suite's prefix, no display, no
// debug output, neither Mono nor Gecko offered for download, and the
// suite's CUPS scheduler, so that no run finds the prefix's queues gone
// and drops them.
std::vector<std::string> wine_environment();

// A run of `exe` under wine with `arguments`, and `environment` added.
RunOptions wine_options(const std::string& exe, const std::vector<std::string>& arguments = {},
                        const std::vector<std::string>& environment = {});

// What a program alone in its console (as when Explorer starts it) says
// below its last screen before it waits for a key.
inline const std::string kCloseWords = "Press any key to close this window.";

// Run straight under wine, a program is alone in its console, and so waits
// at its end for a key below the last screen. This presses one once the
// words show, and gives the exit status; the words are taken back, so the
// last screen is as the run left it.
int exit_after_the_close_key(PtySession& s);

// The name wine gives a host file: Z: stands for the host's root.
std::string windows_path(const std::string& host_path);

// Runs a command (wine's own tools among them) with no terminal and a hard
// time limit; gives its exit status, or -1 when it did not end in time, and
// what it wrote to standard output in `output` when asked for.
int run_command(const std::vector<std::string>& command, std::string* output = nullptr,
                const std::vector<std::string>& environment = {}, int timeout_ms = 60000);

// The printer device of the prefix: while it lives, dosdevices/lpt1 leads
// to `target` (a file, a FIFO, /dev/full, or a path that does not exist).
// Wine opens the target as it is and writes a file from its start, so a
// file to print to must exist, and be empty.
// The tests take turns in the prefix, so no two of them change it at once.
class Lpt1Device {
public:
    explicit Lpt1Device(const std::string& target);
    ~Lpt1Device();
    Lpt1Device(const Lpt1Device&) = delete;
    Lpt1Device& operator=(const Lpt1Device&) = delete;

private:
    std::string link_;
};

// One of the raw queues the suite's CUPS scheduler was started with, each
// for one test, whose jobs are kept, each in a file of its own.
class PrinterQueue {
public:
    explicit PrinterQueue(const std::string& name);

    // False when the scheduler was not started with this queue.
    bool exists() const;
    const std::string& name() const { return name_; }
    // The jobs that reached the queue's backend since it was taken, oldest
    // first, each as hex() shows it; waits up to `timeout_ms` for `count`
    // of them.
    std::vector<std::string> jobs(size_t count, int timeout_ms = 15000) const;

private:
    std::map<long, std::string> all_jobs() const;

    std::string name_;
    size_t jobs_before_ = 0;
};

// The suite's fixture: a temporary folder with a capture file, and the rows
// waited for as in the POSIX suites.
class WineFixture : public ::testing::Test {
protected:
    static bool row_is(PtySession& s, int row, const std::string& text, int timeout_ms = kDefaultWaitMs) {
        return s.wait_until([&] { return s.screen().row(row) == text; }, timeout_ms);
    }

    // Makes the capture file hold `bytes` and nothing else.
    bool write_capture(const std::string& bytes) const;
    // What the capture file holds, in hex.
    std::string printed() const { return hex(read_file(capture_)); }

    TempDir dir_;
    // Not lpt1.prn: Windows takes LPT1 with any extension, in any folder,
    // for the device itself.
    std::string capture_ = dir_.path("printed.prn");
};
