// The simulated PC that the tests drive. A test fills in a SimMachine (screen
// state, display adapter, keys, printer answers, breaks, DOS), runs a whole
// program on it with sim_run, and reads back what the program left: text
// memory, cursor, printer bytes, the handler log and the exit status.
#pragma once

#include "platform/keyboard.h"
#include "platform/printer.h"
#include "platform/system.h"
#include "platform/video.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// One entry of the key queue: a keystroke, or the user pressing Ctrl-Break,
// which the keyboard hook turns into the break request when it reaches the
// head of the queue.
struct SimKey {
    Keystroke keystroke;
    bool ctrl_break;
};

SimKey sim_char(uint8_t character);
SimKey sim_extended(uint8_t scan);
SimKey sim_ctrl_break();
// Each character of `typed` as a key ("\r" is Enter, "\x1b" Esc, "\b" Backspace).
std::vector<SimKey> sim_keys(const std::string& typed);

// When the simulated user presses Ctrl-Break, besides the key queue.
struct SimBreak {
    int at_check_point = 0;       // before the n-th break test (1 = the begin step's)
    int during_printer_byte = 0;  // while the n-th byte waits at the printer (1 = first)
    int after_cell_stores = 0;    // once the n-th cell store is done
    bool during_startup = false;  // while the handlers are being installed
};

// An end from outside the run, such as a hosted platform's signal or
// closed window: noted while the n-th byte waits at the printer (1 = first),
// and acted on with `exit_status` where the printer holds whole sequences
// (platform/host/whole_sequences.h), as the hosted platforms act on theirs.
struct SimOutsideEnd {
    int during_printer_byte = 0;
    uint8_t exit_status = 0;
};

struct SimMachine {
    // Screen state at start.
    uint8_t mode = 3;
    uint8_t page = 0;
    DisplayClass display = DisplayClass::vga;
    uint8_t cursor_row = 0;  // BIOS rows and columns, from 0
    uint8_t cursor_column = 0;
    uint16_t cursor_shape = kColourCursorShape;
    // DOS.
    uint8_t dos_major = 5;
    bool memory_sufficient = true;
    std::vector<std::string> environment;  // "NAME=value"
    // Input.
    std::vector<SimKey> keys;
    SimBreak breaks;
    SimOutsideEnd outside_end;
    // The printer's status for each byte, first byte first; bytes past the
    // end of the list are accepted with kPrinterAccepted. A byte whose status has a
    // judged bit set is not recorded as received.
    std::vector<uint8_t> printer_status;
    // What the port reports when it is given back at the end.
    uint8_t printer_finish_status = kPrinterAccepted;
};

struct SimCell {
    uint8_t character;
    uint8_t attribute;
};

struct SimResult {
    int exit_status = -1;
    bool stalled = false;  // the program waited for a key that never came
    uint8_t mode = 0;
    uint8_t width = 80;
    std::vector<std::vector<SimCell>> screen;  // 25 rows of the displayed page
    uint8_t cursor_row = 0;                    // BIOS cursor of the displayed page
    uint8_t cursor_column = 0;
    uint16_t cursor_shape = 0;
    std::vector<uint8_t> printer;              // every byte the printer accepted
    std::vector<uint8_t> printer_offered;      // every byte handed to INT 17h
    std::vector<std::string> log;              // handlers, tone, mode, palette
    int keys_left = 0;                         // keys still in the queue at the end
    int check_points = 0;                      // break tests run
    int retrace_waits = 0;
    int cursor_shape_calls = 0;
    std::vector<uint8_t> text_memory;          // B000:0000 to BFFF:FFFF, for tests that look outside the page

    // Row `row` (1 to 25) of the displayed page as text, trailing blanks cut.
    std::string row_text(int row) const;
    // Every row, trailing blanks cut, trailing empty rows dropped, joined by "\n".
    std::string screen_text() const;
};

// Inside a run: the processor or DOS reports a fault, as the installed
// handler would see it.
void sim_fault(Fault fault, uint8_t dos_error_code = 0);

// Runs `body` as a program's main flow inside program start and the normal
// end, on a fresh machine set up from `machine`.
SimResult sim_run(const SimMachine& machine, const std::function<void()>& body);
