// Every platform service of the core, answered by a deterministic model of a
// PC. The process end of a program jumps back into sim_run, so one test
// process can run many programs.
#include "platform/sim/sim.h"

#include "common/run_frame.h"
#include "platform/host/whole_sequences.h"
#include "platform/printer.h"
#include "platform/system.h"
#include "platform/tone.h"

#include <csetjmp>
#include <cstring>
#include <deque>

namespace {

// One simulated machine and the record of its run. It lives on the stack of sim_run, which
// value-initialises it, so the counters start at 0 and the flags at false.
struct Pc {
    SimMachine machine;
    SimResult result;
    std::deque<SimKey> keys;
    std::vector<uint8_t> memory;
    uint8_t mode;
    uint8_t page;
    uint8_t cursor_row, cursor_column;
    uint16_t cursor_shape;
    bool break_request;
    bool handlers_installed;
    bool tone_installed;
    FaultHandler on_fault;
    EndHandler on_end;
    bool end_noted;
    WholeSequences printer_run;
    int cell_stores;
    int printer_bytes;
    // Filled by setjmp in sim_run; dos_exit and sim_stall jump to it, which is valid only while
    // that call of sim_run is active.
    std::jmp_buf end;
};

// Set only while sim_run is running a body. The services below use it unchecked, so they must not
// be called outside a run.
Pc* pc;

uint32_t page_address(uint8_t mode, uint8_t page) {
    return uint32_t{video_mode_segment(mode)} * 16 + video_standard_text_screen(mode, page).page_start;
}

// An address outside text memory yields a shared dummy byte, so the run goes on and the test finds
// the mistake in the log. Reads come through here too and leave the same log line.
uint8_t& memory_at(uint16_t segment, uint16_t offset) {
    uint32_t address = uint32_t{segment} * 16 + offset;
    if (address < kTextMemoryBase || address >= kTextMemoryBase + kTextMemorySize) {
        static uint8_t outside;
        pc->result.log.push_back("store outside text memory");
        return outside;
    }
    return pc->memory[address - kTextMemoryBase];
}

void clear_memory() {
    for (size_t i = 0; i < pc->memory.size(); i += 2) {
        pc->memory[i] = ' ';
        pc->memory[i + 1] = kNormalAttribute;
    }
}

// A Ctrl-Break at the head of the queue is what the keyboard hook sees next.
void deliver_breaks() {
    while (!pc->keys.empty() && pc->keys.front().ctrl_break) {
        pc->keys.pop_front();
        // The key is used up either way; without installed handlers the break is simply lost.
        if (pc->handlers_installed) pc->break_request = true;
    }
}

void capture_result() {
    SimResult& r = pc->result;
    r.mode = pc->mode;
    r.width = video_mode_columns(pc->mode);
    r.cursor_row = pc->cursor_row;
    r.cursor_column = pc->cursor_column;
    r.cursor_shape = pc->cursor_shape;
    r.keys_left = static_cast<int>(pc->keys.size());
    r.text_memory = pc->memory;
    uint32_t base = page_address(pc->mode, pc->page) - kTextMemoryBase;
    r.screen.assign(25, std::vector<SimCell>(r.width));
    for (int row = 0; row < 25; ++row) {
        for (int column = 0; column < r.width; ++column) {
            // Two bytes a cell, character first: at width 80, row 2, column 5 is cell 165, at base
            // + 330.
            uint32_t at = base + 2 * (row * r.width + column);
            r.screen[row][column] = SimCell{pc->memory[at], pc->memory[at + 1]};
        }
    }
}

// program_start is handed the plain function run_body, so the body of the run reaches it through
// this variable.
std::function<void()> current_body;

void run_body() { current_body(); }

}  // namespace

SimKey sim_char(uint8_t character) { return SimKey{Keystroke{character, 0}, false}; }
SimKey sim_extended(uint8_t scan) { return SimKey{Keystroke{0, scan}, false}; }
SimKey sim_ctrl_break() { return SimKey{Keystroke{0, 0}, true}; }

std::vector<SimKey> sim_keys(const std::string& typed) {
    std::vector<SimKey> keys;
    for (unsigned char c : typed) keys.push_back(sim_char(c));
    return keys;
}

// Rows count from 1, so row 1 is screen[0]; at() throws for a row that does not exist. Trailing
// blanks are cut.
std::string SimResult::row_text(int row) const {
    std::string text;
    for (const SimCell& cell : screen.at(row - 1)) text.push_back(static_cast<char>(cell.character));
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

// Empty rows at the bottom are dropped, while those between filled rows stay as empty lines, so
// line numbers still match screen rows.
std::string SimResult::screen_text() const {
    std::vector<std::string> rows;
    for (int row = 1; row <= 25; ++row) rows.push_back(row_text(row));
    while (!rows.empty() && rows.back().empty()) rows.pop_back();
    std::string text;
    for (size_t i = 0; i < rows.size(); ++i) text += (i ? "\n" : "") + rows[i];
    return text;
}

SimResult sim_run(const SimMachine& machine, const std::function<void()>& body) {
    Pc state{};
    state.machine = machine;
    state.keys.assign(machine.keys.begin(), machine.keys.end());
    state.memory.assign(kTextMemorySize, 0);
    state.mode = machine.mode;
    state.page = machine.page;
    state.cursor_row = machine.cursor_row;
    state.cursor_column = machine.cursor_column;
    state.cursor_shape = machine.cursor_shape;
    pc = &state;
    clear_memory();
    current_body = body;
    // setjmp gives 0 at first and the program starts. dos_exit and sim_stall come back here with
    // 1, which skips the start; a plain return from program_start goes on to the same capture.
    if (setjmp(state.end) == 0) program_start(run_body);
    // Must come before pc is cleared, since it reads the machine through it.
    capture_result();
    pc = nullptr;
    current_body = nullptr;
    return state.result;
}

// The stalled end of a run that waits for a key no test will give.
[[noreturn]] static void sim_stall() {
    pc->result.stalled = true;
    std::longjmp(pc->end, 1);
}

// ---- video ----

VideoMode video_get_mode() { return VideoMode{pc->mode, video_mode_columns(pc->mode), pc->page}; }

// Only the mode and the memory change; the page, the cursor and its shape keep their values.
void video_set_mode(uint8_t mode) {
    pc->result.log.push_back("set mode " + std::to_string(mode));
    pc->mode = mode;
    clear_memory();
}

// A machine started in a graphics mode (any but 0 to 3 and 7) switches to
// the text mode of its adapter, 7 on a monochrome one.
uint8_t video_text_mode(uint8_t mode) {
    if (video_mode_is_standard_text(mode)) return mode;
    return pc->machine.display == DisplayClass::mda ? kModeText80Mono : kModeText80Colour;
}

TextScreen video_text_screen(VideoMode shown, DisplayClass) {
    return video_standard_text_screen(shown.mode, shown.page);
}

CursorState video_get_cursor(uint8_t page) {
    // The model keeps a single cursor, so a query for another page is logged and answered with
    // that one.
    if (page != pc->page) pc->result.log.push_back("cursor query on another page");
    return CursorState{pc->cursor_row, pc->cursor_column, pc->cursor_shape};
}

void video_set_cursor_shape(uint16_t shape) {
    pc->cursor_shape = shape;
    ++pc->result.cursor_shape_calls;
}

void video_set_cursor_position(uint8_t page, uint8_t row, uint8_t column) {
    if (page != pc->page) pc->result.log.push_back("cursor moved on another page");
    pc->cursor_row = row;
    pc->cursor_column = column;
}

DisplayClass video_display_class() { return pc->machine.display; }

void video_set_default_palette() { pc->result.log.push_back("default palette"); }

void video_store_cell(uint16_t segment, uint16_t offset, uint8_t character, uint8_t attribute) {
    memory_at(segment, offset) = character;
    memory_at(segment, static_cast<uint16_t>(offset + 1)) = attribute;
    // Counts cells, not bytes, and fires once, after the store: with a setting of 3 the third cell
    // is in memory when the break is raised. The count is 1 at the first comparison, so a setting
    // of 0 asks for no break.
    if (++pc->cell_stores == pc->machine.breaks.after_cell_stores) pc->break_request = true;
}

void video_fill_cells(uint16_t segment, uint16_t offset, uint16_t cells, uint8_t character, uint8_t attribute) {
    for (uint32_t i = 0; i < cells; ++i) {
        // Goes through video_store_cell so that filled cells count towards the break setting as
        // well. The offset wraps within the segment: 0xFFFE is followed by 0.
        video_store_cell(segment, static_cast<uint16_t>(offset + 2 * i), character, attribute);
    }
}

void video_move_cells(uint16_t segment, uint16_t to, uint16_t from, uint16_t cells) {
    // Copies byte by byte from the low end, so an overlapping move to a lower offset, such as from
    // 160 to 0, reads each byte before it is overwritten. Moved cells do not count as cell stores.
    for (uint32_t i = 0; i < 2u * cells; ++i) {
        memory_at(segment, static_cast<uint16_t>(to + i)) = memory_at(segment, static_cast<uint16_t>(from + i));
    }
}

void video_wait_retrace() { ++pc->result.retrace_waits; }

// Nothing to draw: capture_result reads the text memory when the run ends.
void video_sync() {}

// ---- keyboard ----

bool keyboard_key_waiting() {
    deliver_breaks();
    return !pc->keys.empty();
}

Keystroke keyboard_read_key() {
    deliver_breaks();
    // sim_stall does not return, so front() below is reached only with a key in the queue.
    if (pc->keys.empty()) sim_stall();
    Keystroke key = pc->keys.front().keystroke;
    pc->keys.pop_front();
    // A Ctrl-Break typed right after this key reaches the hook before any
    // later key can be read.
    deliver_breaks();
    return key;
}

void keyboard_idle() {
    deliver_breaks();
    // With no key left and no break pending the program would idle for ever. A pending break lets
    // it return, so the caller can take the request.
    if (pc->keys.empty() && !pc->break_request) sim_stall();
}

bool break_request_take() {
    ++pc->result.check_points;
    // The call is counted first, so a setting of 1 means the first check, and that same call
    // already reports the break.
    if (pc->result.check_points == pc->machine.breaks.at_check_point) pc->break_request = true;
    bool pending = pc->break_request;
    pc->break_request = false;
    return pending;
}

// ---- printer ----

namespace {

// A noted end from outside, acted on where whole sequences allow.
void act_on_outside_end() {
    if (!pc->end_noted || pc->on_end == nullptr) return;
    // An end refused here stays noted and is tried again at the next byte or sequence mark.
    if (!whole_sequences_allow_end(pc->printer_run, Ends::acted_on)) return;
    // Cleared before the call, so printing done from within on_end does not act on the same end
    // twice.
    pc->end_noted = false;
    pc->on_end(pc->machine.outside_end.exit_status);
}

}  // namespace

// An end from outside that comes while the byte waits, acted on then, leaves
// the byte untaken.
uint8_t printer_print_char(uint8_t printer, uint8_t byte) {
    if (printer != kPrinterPort1) pc->result.log.push_back("printer other than LPT1");
    // index counts from 0 for the status list, while printer_bytes, now one higher, counts from 1
    // for the two settings below: the third byte has index 2 and matches a setting of 3.
    int index = pc->printer_bytes++;
    if (pc->printer_bytes == pc->machine.breaks.during_printer_byte) pc->break_request = true;
    if (pc->printer_bytes == pc->machine.outside_end.during_printer_byte) pc->end_noted = true;
    // Recorded before the end is acted on, so printer_offered also holds bytes that the printer
    // never took.
    pc->result.printer_offered.push_back(byte);
    act_on_outside_end();
    // Bytes beyond the scripted list are accepted: with two entries, the third byte gets
    // kPrinterAccepted.
    uint8_t status = index < static_cast<int>(pc->machine.printer_status.size())
                         ? pc->machine.printer_status[index]
                         : kPrinterAccepted;
    // Any one of the three error bits means the byte was not taken: 0x90 passes, 0xB0 (out of
    // paper added) does not. Only a taken byte counts for the sequence state.
    if (!(status & (kPrinterTimeOut | kPrinterIoError | kPrinterOutOfPaper))) {
        pc->result.printer.push_back(byte);
        whole_sequences_note_byte_taken(pc->printer_run);
    }
    return status;
}

void printer_mark_sequence(uint8_t printer, SequenceMark) {
    if (printer != kPrinterPort1) pc->result.log.push_back("printer other than LPT1");
    // Noted before the check, so that an end held back inside a sequence is judged with the
    // boundary already in place. Both kinds of mark are treated alike.
    whole_sequences_note_boundary(pc->printer_run);
    act_on_outside_end();
}

uint8_t printer_finish(uint8_t printer) {
    if (printer != kPrinterPort1) pc->result.log.push_back("printer other than LPT1");
    pc->result.log.push_back("printer finish");
    return pc->machine.printer_finish_status;
}

// ---- DOS and handlers ----

DosVersion dos_get_version() { return DosVersion{pc->machine.dos_major, 0}; }

bool dos_memory_sufficient() { return pc->machine.memory_sufficient; }

bool dos_environment_lookup(const char* name, char* value, uint16_t capacity) {
    size_t name_length = std::strlen(name);
    for (const std::string& entry : pc->machine.environment) {
        // The name must be followed directly by '=', so looking up PATH passes over PATHEXT=x.
        // Case matters, and the first match wins.
        if (entry.compare(0, name_length, name) != 0 || entry.size() <= name_length || entry[name_length] != '=')
            continue;
        std::string found = entry.substr(name_length + 1);
        // capacity includes the closing zero and must be at least 1. A longer value is cut: COLOUR
        // with capacity 4 becomes COL.
        size_t n = std::min<size_t>(found.size(), capacity - 1u);
        std::memcpy(value, found.data(), n);
        value[n] = '\0';
        return true;
    }
    return false;
}

void dos_handlers_install(FaultHandler on_fault, EndHandler on_end) {
    pc->on_fault = on_fault;
    pc->on_end = on_end;
    pc->result.log.push_back("install handlers");
    pc->handlers_installed = true;
    // Raised once the handlers count as installed, so it is pending at the program's first check.
    if (pc->machine.breaks.during_startup) pc->break_request = true;
}

void dos_handlers_restore() {
    // A second call does nothing, so the log shows one restore for each install.
    if (!pc->handlers_installed) return;
    pc->result.log.push_back("restore handlers");
    pc->handlers_installed = false;
}

void dos_exit(uint8_t status) {
    if (pc->handlers_installed) pc->result.log.push_back("exit with handlers installed");
    pc->result.exit_status = status;
    // Leaves the program from any depth and resumes in sim_run, so this does not return to its
    // caller.
    std::longjmp(pc->end, 1);
}

// Lets a body raise a fault as hardware would. Without installed handlers it is ignored; if the
// handler returns, the body goes on.
void sim_fault(Fault fault, uint8_t dos_error_code) {
    if (pc->handlers_installed) pc->on_fault(fault, dos_error_code);
}

// ---- tone ----

void tone_install() {
    pc->tone_installed = true;
    pc->result.log.push_back("install timer");
}

void tone_start(uint16_t pitch_divisor, uint16_t timer_divisor, uint16_t ticks) {
    pc->result.log.push_back("tone " + std::to_string(pitch_divisor) + " " + std::to_string(timer_divisor) + " " +
                             std::to_string(ticks));
}

void tone_finish() { pc->result.log.push_back("tone finish"); }

void tone_remove() {
    // Like the handlers' restore, this logs only when there is something to remove.
    if (!pc->tone_installed) return;
    pc->tone_installed = false;
    pc->result.log.push_back("remove timer");
}
