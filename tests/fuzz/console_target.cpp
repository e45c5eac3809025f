// Fuzz target: the console's write bytes, show text, line end and clear
// screen, from any output position, in the text modes 0, 1, 2, 3 and 7.
//
// Input bytes:
//   0  text mode (0, 1, 2, 3 or 7)   1  displayed page (0 to 7)
//   2  cursor row at start (from 0)  3  cursor column at start
//   4  bits 0 to 2 CGASNOWCHK (none, T, y, F, f, x, empty, none); bits 3 to 5
//      the display adapter (MDA, CGA, EGA, VGA, MCGA); bits 6 and 7 the
//      break: 1 at the n-th break test, 2 once the n-th cell store is done
//   5, 6  n, low byte first
//   then operations: a byte whose low two bits pick write bytes (0), show
//   text (1), line end (2) or clear screen (3); write bytes and show text
//   take the next byte as a length and that many bytes after it.
//
// Each input runs twice. The first run makes the calls as they are; the
// second writes the same bytes one at a time and makes show text out of its
// parts (the break test, the screen fit test, write bytes). Both must leave
// the same text memory, cursor and log, which shows that a write depends on
// nothing but its bytes and the output position. The one-byte writes of the
// second run show where each byte went, so that run can tell what row 25
// must hold: only bytes stored while the output position stands on row 25,
// and the blanks of a clear screen, ever change it; scrolling never does,
// and no byte moves the position onto row 25 from another row.
// Both runs must keep the output position inside the screen after every
// call and touch nothing but the displayed page.
#include "common/console.h"
#include "common/run_frame.h"
#include "platform/sim/sim.h"
#include "common/test_access.h"
#include "tests/fuzz/fuzz_check.h"

#include <string>
#include <vector>

namespace {

constexpr int kRows = 25;
constexpr uint8_t kBell = 0x07;
constexpr uint8_t kTab = 0x09;
constexpr uint8_t kFormFeed = 0x0C;

enum class OperationKind : uint8_t { write_bytes, show_text, line_end, clear_screen };

struct Operation {
    OperationKind kind;
    std::vector<uint8_t> bytes;
};

struct Setup {
    SimMachine machine;
    int width;
    std::vector<Operation> operations;
};

enum class Calls : uint8_t { whole, in_parts };

struct Observed {
    std::vector<OutputPosition> after;  // the output position after each operation
    std::string row25;                  // what row 25 must hold, from the one-byte writes
    int bells;                          // BEL bytes written
    bool body_done;
};

const Setup* running_setup;
Calls running_calls;
Observed observed;

bool stores_the_byte(uint8_t byte) {
    switch (byte) {
    case 0x07: case 0x09: case 0x0A: case 0x0B: case 0x0C: case 0x0D:
    case 0x1C: case 0x1D: case 0x1E: case 0x1F:
        return false;
    default:
        return true;
    }
}

void check_inside(OutputPosition at, int width) {
    FUZZ_CHECK(at.row >= 1 && at.row <= kRows && at.column >= 1 && at.column <= width,
               "the output position stays inside the screen");
}

// One byte through write bytes, noting what it does to row 25.
void write_one(uint8_t byte) {
    int width = running_setup->width;
    OutputPosition before = console_output_position();
    console_write_bytes(ByteString{&byte, 1});
    OutputPosition after = console_output_position();
    check_inside(after, width);
    if (byte == kBell) ++observed.bells;
    FUZZ_CHECK(before.row == kRows || after.row != kRows, "no byte moves the output position onto row 25");
    if (byte == kTab) {
        FUZZ_CHECK((after.column - 1) % 8 == 0 && (after.column > before.column || after.column == 1),
                   "a tab moves on to the next tab stop");
    }
    if (byte == kFormFeed) {
        observed.row25.assign(static_cast<size_t>(width), ' ');
    } else if (before.row == kRows && stores_the_byte(byte)) {
        observed.row25[before.column - 1u] = static_cast<char>(byte);
    } else if (before.row == kRows && byte == kTab) {
        // The blanks run to the tab stop, or to the last column when they
        // wrap off row 25.
        int last = after.row == kRows ? after.column - 1 : width;
        for (int column = before.column; column <= last; ++column) observed.row25[column - 1u] = ' ';
    }
}

void write_in_parts(const std::vector<uint8_t>& bytes) {
    for (uint8_t byte : bytes) write_one(byte);
}

ByteString as_bytes(const std::vector<uint8_t>& bytes) {
    return ByteString{bytes.data(), static_cast<uint16_t>(bytes.size())};
}

// The main flow under test; nothing here owns memory on the stack, since a
// break ends the run from inside a call.
void body() {
    begin_step();
    int width = running_setup->width;
    for (const Operation& operation : running_setup->operations) {
        switch (operation.kind) {
        case OperationKind::write_bytes:
            if (running_calls == Calls::whole) {
                console_write_bytes(as_bytes(operation.bytes));
            } else {
                write_in_parts(operation.bytes);
            }
            break;
        case OperationKind::show_text:
            if (running_calls == Calls::whole) {
                console_show_text(as_bytes(operation.bytes));
            } else {
                // The screen fit test: a text that does not fit on the rest
                // of the row starts on a new one.
                break_test();
                OutputPosition at = console_output_position();
                if (static_cast<int>(at.column) - 1 + static_cast<int>(operation.bytes.size()) > width) {
                    console_line_end();
                }
                write_in_parts(operation.bytes);
            }
            break;
        case OperationKind::line_end:
            console_line_end();
            break;
        case OperationKind::clear_screen:
            console_clear_screen();
            observed.row25.assign(static_cast<size_t>(width), ' ');
            break;
        }
        OutputPosition at = console_output_position();
        check_inside(at, width);
        observed.after.push_back(at);
    }
    observed.body_done = true;
}

Setup read_setup(FuzzInput& input) {
    static const char* const snow_check[] = {nullptr, "T", "y", "F", "f", "x", "", nullptr};
    static const DisplayClass displays[] = {DisplayClass::mda, DisplayClass::cga, DisplayClass::ega,
                                            DisplayClass::vga, DisplayClass::mcga};
    Setup setup;
    SimMachine& machine = setup.machine;
    setup.width = fuzz_screen_state(input, machine);
    uint8_t flags = input.byte();
    if (const char* value = snow_check[flags & 7]) machine.environment.push_back(std::string("CGASNOWCHK=") + value);
    machine.display = displays[((flags >> 3) & 7) % 5];
    int n = input.word();
    switch (flags >> 6) {
    case 1: machine.breaks.at_check_point = n; break;
    case 2: machine.breaks.after_cell_stores = n; break;
    default: break;
    }
    while (!input.empty()) {
        Operation operation{static_cast<OperationKind>(input.byte() & 3), {}};
        if (operation.kind == OperationKind::write_bytes || operation.kind == OperationKind::show_text) {
            size_t length = input.byte();
            while (length-- > 0 && !input.empty()) operation.bytes.push_back(input.byte());
        }
        setup.operations.push_back(std::move(operation));
    }
    return setup;
}

SimResult run(const Setup& setup, Calls calls, Observed& into) {
    observed = Observed{};
    observed.row25.assign(static_cast<size_t>(setup.width), ' ');
    running_setup = &setup;
    running_calls = calls;
    SimResult result = sim_run(setup.machine, body);
    running_setup = nullptr;
    into = observed;
    return result;
}

int count(const std::vector<std::string>& log, const std::string& prefix) {
    int n = 0;
    for (const std::string& entry : log) n += entry.compare(0, prefix.size(), prefix) == 0;
    return n;
}

void check_run(const Setup& setup, const SimResult& result) {
    FUZZ_CHECK(!result.stalled && result.exit_status == kExitNormal, "every run ends normally");
    check_inside(OutputPosition{static_cast<uint8_t>(result.cursor_row + 1), static_cast<uint8_t>(result.cursor_column + 1)},
                 setup.width);
    PageBytes page = fuzz_displayed_page(setup.machine.mode, setup.machine.page);
    FUZZ_CHECK(fuzz_untouched_outside(result.text_memory.data(), result.text_memory.size(), page),
               "text memory outside the displayed page is never touched");
    FUZZ_CHECK(fuzz_all_normal_attribute(result), "every cell keeps the normal attribute");
    FUZZ_CHECK(count(result.log, "store outside text memory") == 0 && count(result.log, "cursor moved on another page") == 0,
               "the console works on the displayed page only");
    if (!video_mode_is_colour_80(setup.machine.mode)) FUZZ_CHECK(result.retrace_waits == 0, "only the 80-column colour modes wait for the retrace");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInput input(data, size);
    Setup setup = read_setup(input);

    Observed whole;
    Observed parts;
    SimResult a = run(setup, Calls::whole, whole);
    SimResult b = run(setup, Calls::in_parts, parts);
    check_run(setup, a);
    check_run(setup, b);

    FUZZ_CHECK(whole.after.size() == parts.after.size() && whole.body_done == parts.body_done,
               "a break ends both runs at the same call");
    for (size_t i = 0; i < whole.after.size(); ++i) {
        FUZZ_CHECK(whole.after[i].row == parts.after[i].row && whole.after[i].column == parts.after[i].column,
                   "a call leaves the output position where its bytes one at a time leave it");
    }
    FUZZ_CHECK(a.text_memory == b.text_memory, "a call leaves the screen as its bytes one at a time leave it");
    FUZZ_CHECK(a.cursor_row == b.cursor_row && a.cursor_column == b.cursor_column && a.cursor_shape == b.cursor_shape,
               "a call leaves the cursor as its bytes one at a time leave it");
    FUZZ_CHECK(a.check_points == b.check_points && a.log == b.log && a.retrace_waits == b.retrace_waits,
               "a call makes the same break tests, tones and retrace waits as its parts");
    FUZZ_CHECK(count(a.log, "tone " + std::to_string(kBellPitchDivisor) + " " + std::to_string(kBellTimerDivisor) + " " +
                                     std::to_string(kBellTicks)) == parts.bells, "every BEL byte sounds the tone once");

    std::string row25 = fuzz_screen_characters(b).substr(static_cast<size_t>((kRows - 1) * setup.width));
    FUZZ_CHECK(row25 == parts.row25, "row 25 changes only by bytes written on it and by clear screen, never by scrolling");
    return 0;
}
