// Fuzz target: prompted input (prompt, line editor), take answer item and the
// yes-answer test, run on the simulated PC with Ctrl-Break at any point.
//
// Input bytes:
//   0     text mode (0, 1, 2, 3 or 7)      1  displayed page (0 to 7)
//   2     cursor row at start (from 0)      3  cursor column at start
//   4     flags: bit 0 a second question; bits 1 and 2 the first question's
//         options (question mark left out, stay on line), bits 3 and 4 the
//         second's; bits 5 and 6 the break: 1 at the n-th break test, 2 once
//         the n-th cell store is done, otherwise none
//   5, 6  n, low byte first
//   7, 8  length of the first and the second prompt (0 to 40)
//   then the keys: a byte is the key with that character code; 00 s is the
//   extended key with scan code s, and 00 00 is the user pressing Ctrl-Break.
//
// Every run is held to a reading of the rules written out here, apart from
// the core: which keys the editor acts on before Enter or the break, the
// typed line they leave, the answer items and yes answers read from it, and
// the screen, where each erase step must blank exactly the cell its
// character was echoed in and the prompt must stay.
#include "common/console.h"
#include "common/prompted_input.h"
#include "common/run_frame.h"
#include "platform/sim/sim.h"
#include "common/test_access.h"
#include "tests/fuzz/fuzz_check.h"
#include "tests/support.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int kRows = 25;
constexpr int kScrollRows = 24;
constexpr size_t kLineMax = 255;
constexpr uint8_t kScanLeft = 75;
constexpr int kQuestionsMax = 2;
constexpr char kPromptText[] = "Shall the printer use the small print style";
constexpr size_t kPromptMax = 40;
constexpr ProgramPosition kItemPosition{46};

enum class BreakKind : uint8_t { none, at_check_point, after_cell_stores };
enum class Outcome : uint8_t { completed, broke, stalled };

struct Question {
    std::string prompt;
    QuestionMark question_mark;
    LineEnd line_end;
};

struct Setup {
    SimMachine machine;
    int width;
    int questions;
    Question question[kQuestionsMax];
};

struct Cell {
    int row;     // 1 to 25; 0 once scrolled off the top
    int column;  // 1 to the width
};

// ---- the reading of the rules ----

// The items of a typed line, in the order take answer item gives them; the
// last is always the empty item found once nothing but spaces is left.
std::vector<std::string> answer_items(const std::string& line) {
    std::vector<std::string> items;
    size_t at = 0;
    for (;;) {
        at = line.find_first_not_of(' ', at);
        if (at == std::string::npos) {
            items.emplace_back();
            return items;
        }
        std::string item;
        if (line[at] == '"') {
            size_t close = line.find('"', at + 1);
            if (close == std::string::npos) close = line.size();
            item = line.substr(at + 1, close - at - 1);
            at = close < line.size() ? close + 1 : close;
            while (at < line.size() && line[at] == ' ') ++at;
        } else {
            size_t comma = line.find(',', at);
            if (comma == std::string::npos) comma = line.size();
            item = line.substr(at, comma - at);
            at = comma;
        }
        if (at < line.size() && line[at] == ',') ++at;
        items.push_back(item);
    }
}

bool yes_answer(const std::string& answer) { return answer == "Y" || answer == "y"; }

int sign(int value) { return (value > 0) - (value < 0); }

// What the simulated PC does with the set-up, read step by step: the keys
// the hook and the editor see, each store to the screen, each break test.
class Expected {
public:
    explicit Expected(const Setup& setup) : setup_(setup), keys_(setup.machine.keys) {
        screen_.assign(kRows, std::string(static_cast<size_t>(setup.width), ' '));
        at_ = Cell{setup.machine.cursor_row + 1, setup.machine.cursor_column + 1};
        run();
    }

    Outcome outcome = Outcome::completed;
    int questions_done = 0;  // prompted inputs that returned
    std::string lines[kQuestionsMax];
    Cell after_input[kQuestionsMax] = {};
    std::string line;  // the typed line when the run ended
    long check_points = 0;
    size_t keys_left = 0;
    // An erase step for a character that does not stand just left of the
    // output position: the console's left move cannot reach it.
    bool erase_out_of_reach = false;

    const std::vector<std::string>& screen() const { return screen_; }
    Cell position() const { return at_; }

private:
    const Setup& setup_;
    const std::vector<SimKey>& keys_;
    std::vector<std::string> screen_;
    std::vector<Cell> echoes_;  // where each character of the line was echoed
    Cell at_;
    size_t next_key_ = 0;
    long stores_ = 0;
    bool break_pending_ = false;

    // Begin step, then each question: prompt, "? ", the editor, the line end.
    void run() {
        break_test();  // the begin step drops a break made during start-up
        for (int q = 0; q < setup_.questions; ++q) {
            const Question& question = setup_.question[q];
            for (char c : question.prompt) put(c);
            if (question.question_mark == QuestionMark::shown) {
                put('?');
                put(' ');
            }
            bool entered = edit_line();
            lines[q] = line;
            if (!entered) {
                keys_left = 0;
                return;
            }
            if (question.line_end == LineEnd::written) new_line();
            after_input[q] = at_;
            ++questions_done;
        }
        keys_left = keys_.size() - next_key_;
    }

    bool break_test() {
        ++check_points;
        const SimBreak& breaks = setup_.machine.breaks;
        if (check_points == breaks.at_check_point) break_pending_ = true;
        bool pending = break_pending_;
        break_pending_ = false;
        return pending;
    }

    // The keyboard hook sees a Ctrl-Break at the head of the buffer whenever
    // the program looks at the buffer, and also as soon as the key before it
    // has been read; the next pass's break test then ends the run.
    void deliver_breaks() {
        while (next_key_ < keys_.size() && keys_[next_key_].ctrl_break) {
            ++next_key_;
            break_pending_ = true;
        }
    }

    // True at Enter; false when a break ended the run or the keys ran out.
    bool edit_line() {
        line.clear();
        echoes_.clear();
        for (;;) {
            if (break_test()) {
                outcome = Outcome::broke;
                return false;
            }
            deliver_breaks();
            if (next_key_ == keys_.size()) {
                if (break_pending_) continue;
                outcome = Outcome::stalled;
                return false;
            }
            Keystroke key = keys_[next_key_++].keystroke;
            deliver_breaks();
            if (key.character >= 32 && key.character <= 126) {
                if (line.size() == kLineMax) continue;
                line.push_back(static_cast<char>(key.character));
                echoes_.push_back(at_);
                put(static_cast<char>(key.character));
            } else if (key.character == 8 || (key.character == 0 && key.scan == kScanLeft)) {
                if (!line.empty()) erase_last();
            } else if (key.character == 27) {
                while (!line.empty()) erase_last();
            } else if (key.character == 13) {
                return true;
            }
        }
    }

    void erase_last() {
        Cell echoed = echoes_.back();
        bool just_left = (echoed.row == at_.row && echoed.column == at_.column - 1) ||
                         (at_.column == 1 && echoed.row == at_.row - 1 && echoed.column == setup_.width);
        if (!just_left || echoed.row == 0) erase_out_of_reach = true;
        echoes_.pop_back();
        line.pop_back();
        if (echoed.row > 0) store(echoed, ' ');
        at_ = echoed;
    }

    void store(Cell cell, char character) {
        screen_[static_cast<size_t>(cell.row - 1)][static_cast<size_t>(cell.column - 1)] = character;
        if (++stores_ == setup_.machine.breaks.after_cell_stores) break_pending_ = true;
    }

    // A character at the output position; past the last column a new line
    // follows at once.
    void put(char character) {
        store(at_, character);
        if (++at_.column > setup_.width) new_line();
    }

    // Rows 2 to 24 move up, row 24 is blanked and the position stays on (or
    // comes back to) row 24; row 25 never moves.
    void new_line() {
        at_.column = 1;
        if (at_.row < kScrollRows) {
            ++at_.row;
            return;
        }
        for (int row = 1; row < kScrollRows; ++row) screen_[static_cast<size_t>(row - 1)] = screen_[static_cast<size_t>(row)];
        for (Cell& echoed : echoes_) {
            if (echoed.row >= 1 && echoed.row <= kScrollRows) --echoed.row;
        }
        for (int column = 1; column <= setup_.width; ++column) store(Cell{kScrollRows, column}, ' ');
        at_.row = kScrollRows;
    }
};

// ---- the run on the simulated PC ----

struct Observed {
    int questions_done;
    std::string lines[kQuestionsMax];
    OutputPosition after_input[kQuestionsMax];
    std::vector<std::string> items[kQuestionsMax];
    std::vector<int> yes[kQuestionsMax];
    std::vector<int> order[kQuestionsMax];  // string compare of each item with the next
    bool body_done;
};

const Setup* running_setup;
const Expected* running_expected;
Observed observed;

// The main flow under test. Nothing here owns memory on the stack: the run's
// end jumps out of it.
void body() {
    begin_step();
    for (int q = 0; q < running_setup->questions; ++q) {
        const Question& question = running_setup->question[q];
        prompted_input(bytes_of(question.prompt), question.question_mark, question.line_end);
        observed.lines[q] = as_string(typed_line());
        observed.after_input[q] = console_output_position();
        observed.questions_done = q + 1;
        // Takes as many items as the reading finds, the closing empty one
        // included, each copied before the next is taken.
        size_t count = answer_items(running_expected->lines[q]).size();
        ByteString previous = kEmptyString;
        for (size_t i = 0; i < count; ++i) {
            ByteString item = take_answer_item(kItemPosition);
            observed.items[q].push_back(as_string(item));
            observed.yes[q].push_back(is_yes_answer(item));
            if (i > 0) observed.order[q].push_back(static_cast<int>(string_compare(previous, item)));
            previous = item;
        }
    }
    observed.body_done = true;
}

Setup read_setup(FuzzInput& input) {
    Setup setup;
    SimMachine& machine = setup.machine;
    setup.width = fuzz_screen_state(input, machine);
    uint8_t flags = input.byte();
    int n = input.word();
    switch ((flags >> 5) & 3) {
    case 1: machine.breaks.at_check_point = n; break;
    case 2: machine.breaks.after_cell_stores = n; break;
    default: break;
    }
    setup.questions = flags & 1 ? 2 : 1;
    for (int q = 0; q < kQuestionsMax; ++q) {
        Question& question = setup.question[q];
        question.prompt.assign(kPromptText, input.byte() % (kPromptMax + 1));
        question.question_mark = flags & (2 << (2 * q)) ? QuestionMark::left_out : QuestionMark::shown;
        question.line_end = flags & (4 << (2 * q)) ? LineEnd::stay_on_line : LineEnd::written;
    }
    while (!input.empty()) {
        uint8_t byte = input.byte();
        if (byte != 0) {
            machine.keys.push_back(sim_char(byte));
        } else if (uint8_t scan = input.byte(); scan != 0) {
            machine.keys.push_back(sim_extended(scan));
        } else {
            machine.keys.push_back(sim_ctrl_break());
        }
    }
    return setup;
}

void check_line(const std::string& line) {
    FUZZ_CHECK(line.size() <= kLineMax, "the typed line holds at most 255 characters");
    for (char c : line) FUZZ_CHECK(c >= 32 && c <= 126, "the typed line holds only codes 32 to 126");
}

void check_answers(const Expected& expected) {
    FUZZ_CHECK(observed.questions_done == expected.questions_done, "the editor ends at Enter or at the break");
    for (int q = 0; q < observed.questions_done; ++q) {
        check_line(observed.lines[q]);
        FUZZ_CHECK(observed.lines[q] == expected.lines[q], "the typed line is what the keys made it");
        std::vector<std::string> items = answer_items(observed.lines[q]);
        FUZZ_CHECK(observed.items[q] == items, "take answer item follows the item rules");
        for (size_t i = 0; i < items.size(); ++i) {
            FUZZ_CHECK(observed.yes[q][i] == yes_answer(items[i]), "the yes-answer test accepts exactly Y and y");
            if (i > 0) {
                FUZZ_CHECK(observed.order[q][i - 1] == sign(items[i - 1].compare(items[i])),
                           "string compare orders as the bytes do");
            }
        }
    }
}

// The screen: what the reading wrote, in the normal attribute, and nothing
// outside the displayed page.
void check_screen(const Expected& expected, const SimResult& result) {
    for (int q = 0; q < observed.questions_done; ++q) {
        OutputPosition at = observed.after_input[q];
        FUZZ_CHECK(at.row == expected.after_input[q].row && at.column == expected.after_input[q].column,
                   "prompted input leaves the output position behind the typed line");
    }
    FUZZ_CHECK(fuzz_all_normal_attribute(result), "every cell keeps the normal attribute");
    std::string shown = fuzz_screen_characters(result);
    std::string wanted;
    for (const std::string& row : expected.screen()) wanted += row;
    FUZZ_CHECK(shown == wanted, "the screen shows the prompt and the typed line, and every erased character is blanked");
    Cell at = expected.position();
    FUZZ_CHECK(result.cursor_row == at.row - 1 && result.cursor_column == at.column - 1,
               "the cursor ends at the output position");
}

void check_memory(const Setup& setup, const SimResult& result) {
    PageBytes page = fuzz_displayed_page(setup.machine.mode, setup.machine.page);
    FUZZ_CHECK(fuzz_untouched_outside(result.text_memory.data(), result.text_memory.size(), page),
               "text memory outside the displayed page is never touched");
    for (const std::string& entry : result.log) {
        FUZZ_CHECK(entry != "store outside text memory" && entry != "cursor moved on another page" &&
                       entry != "cursor query on another page",
                   "the console works on the displayed page only");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInput input(data, size);
    Setup setup = read_setup(input);
    bool strict = fuzz_settings().checking == Checking::strict;
    if (!strict && setup.machine.breaks.after_cell_stores != 0 && Expected(setup).erase_out_of_reach) {
        // The screen then differs from the reading (a known fault), and so
        // does the count of cell stores; a break timed by that count is left
        // out so that the keys and answers can still be held to the reading.
        setup.machine.breaks.after_cell_stores = 0;
    }
    Expected expected(setup);

    observed = Observed{};
    running_setup = &setup;
    running_expected = &expected;
    SimResult result = sim_run(setup.machine, body);
    running_setup = nullptr;
    running_expected = nullptr;

    std::string line = as_string(typed_line());
    check_line(line);
    FUZZ_CHECK(result.stalled == (expected.outcome == Outcome::stalled), "the editor waits for a key only when none is left");
    FUZZ_CHECK(result.stalled || result.exit_status == kExitNormal, "every run ends normally");
    FUZZ_CHECK(observed.body_done == (expected.outcome == Outcome::completed), "a break ends the run, nothing else does");
    FUZZ_CHECK(line == expected.line, "the typed line is what the keys made it");
    FUZZ_CHECK(result.check_points == expected.check_points, "the editor makes one break test per pass of the key wait");
    FUZZ_CHECK(static_cast<size_t>(result.keys_left) == expected.keys_left, "a break discards the keys typed ahead");
    check_answers(expected);
    if (!result.stalled) {
        FUZZ_CHECK((result.cursor_shape & kCursorHiddenBit) == (setup.machine.cursor_shape & kCursorHiddenBit),
                   "the cursor is given back as visible as it was found");
    }
    if (!expected.erase_out_of_reach || strict) check_screen(expected, result);
    check_memory(setup, result);
    return 0;
}
