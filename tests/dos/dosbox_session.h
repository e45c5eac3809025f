// One DOSBox session of the end-to-end suite: a batch file of helper and
// program runs, played in a fresh DOSBox (headless, or in an Xvfb window
// when keys must be pressed on the host), under a hard timeout, and the
// dumps it left read back.
#pragma once

#include "tests/dos/helpers/dump_format.h"
#include "tests/expected.h"

#include <cstdint>
#include <string>
#include <vector>

// True when `program` is an executable file in one of the folders of PATH.
bool program_on_path(const std::string& program);

// What DUMP.COM saw after a run.
struct Snapshot {
    Dump dump{};

    int columns() const { return dump.header.columns; }
    int rows() const { return dump.header.rows; }
    // Row 1 to rows() of the displayed page, trailing blanks cut.
    std::string row(int row) const;
    // Every row, trailing empty rows dropped, joined by "\n".
    std::string screen() const;
    // The attributes of the cells of the page that differ from `attribute`.
    int cells_not_in_attribute(uint8_t attribute) const;
    std::vector<uint8_t> printer_bytes() const;  // every byte offered at INT 17h
    int exit_status() const;                      // -1 when no AH=4Ch was seen
    bool same_vectors(const Snapshot& other, std::string* differing) const;
};

enum class Display : uint8_t { headless, xvfb_window };

// What PRNLOG.COM makes the printer do during one run.
struct PrinterScript {
    int fail_at = 0;      // the byte (from 1) refused; 0: every byte accepted
    int fail_status = 0;  // the status it is refused with
    int raise_at = 0;     // the byte (from 1) during which an interrupt is raised; 0: none
    int raise_vector = 0;
    int raise_ah = 0;     // AH of a raised INT 24h: the answers allowed
};

PrinterScript printer_fails(int byte, int status);
PrinterScript printer_raises(int byte, int vector, int ah = 0);

// The names of the dumps taken just before and just after one run.
struct RunDumps {
    std::string before;
    std::string after;
};

class DosBoxSession {
public:
    explicit DosBoxSession(std::string machine = "svga_s3", Display display = Display::headless);
    ~DosBoxSession();
    DosBoxSession(const DosBoxSession&) = delete;
    DosBoxSession& operator=(const DosBoxSession&) = delete;

    // A line of the batch file, as DOS's shell runs it.
    void line(const std::string& batch_line);
    // One program run, the way most tests make it: PRNLOG.COM with
    // `printer`, DUMP.COM into `name`B, the keys `typed` typed ahead (when
    // there are any), the program, DUMP.COM into `name`A. `name` has at most
    // seven characters.
    RunDumps run(const std::string& name, const std::string& program, const Keys& typed,
                 const PrinterScript& printer = {});
    // The same with the keys of `typed` (typed_keys() of tests/pc_keystrokes.h).
    RunDumps run(const std::string& name, const std::string& program, const std::string& typed = "",
                 const PrinterScript& printer = {});

    // PRNLOG.COM: an empty printer record and this script for the run.
    void printer_script(const PrinterScript& script = {});
    // KEYS.COM: the keyboard buffer emptied, then these keys typed ahead as
    // the PC's keystrokes (tests/pc_keystrokes.h).
    void type_ahead(const Keys& typed);
    // DUMP.COM into `name`.BIN.
    void dump(const std::string& name);
    // A file of drive C, there from the start of the session.
    void put_file(const std::string& name, const std::string& contents);
    // For an Xvfb session: each time the recorder marks a run ready (raise
    // vector FEh), these keys are pressed in the window, xdotool names.
    void press_when_ready(const std::vector<std::string>& xdotool_keys);

    // Plays the batch file; false (with the reason in failure()) when DOSBox
    // timed out, failed, or logged an emulation error.
    bool play();
    const std::string& failure() const { return failure_; }

    Snapshot snapshot(const std::string& name) const;
    std::string file(const std::string& name) const;

private:
    std::string machine_;
    Display display_;
    std::string dir_;
    std::vector<std::string> batch_;
    std::vector<std::vector<std::string>> presses_;
    std::string failure_;
};
