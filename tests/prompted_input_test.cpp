/*
 * Runs the prompted line input, the answer item parser and the byte string comparison on a
 * simulated PC and checks what they leave behind. Many tests share one helper that scripts the
 * keyboard, runs a small question program and hands back the machine's final state with the values
 * the program took. A script without Enter leaves the line editor waiting and the run is reported
 * as stalled, which lets a test look at the screen in mid-input.
 */
#include "common/console.h"
#include "common/prompted_input.h"
#include "common/test_access.h"
#include "tests/support.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr ProgramPosition kAt{46};

// One prompted input answered with `typed`, then take answer item and the
// yes-answer test, as the setter program does it.
struct Answered {
    SimResult result;
    std::string item;
    bool yes = false;
    std::string line;
};

// The program handed to sim_run captures nothing, so the prompt and the values it takes travel
// through statics. Clearing them on each call keeps a run that stalls before taking an item from
// returning the previous run's item.
Answered answer(const std::vector<SimKey>& typed, const std::string& prompt = "Q") {
    static Answered answered;
    answered = Answered{};
    SimMachine machine;
    machine.keys = typed;
    static std::string prompt_text;
    prompt_text = prompt;
    answered.result = sim_run(machine, [] {
        console_clear_screen();
        prompted_input(bytes_of(prompt_text));
        answered.line = as_string(typed_line());
        ByteString item = take_answer_item(kAt);
        answered.item = as_string(item);
        answered.yes = is_yes_answer(item);
    });
    return answered;
}

std::vector<SimKey> operator+(std::vector<SimKey> a, const std::vector<SimKey>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}
const std::vector<SimKey> kLeft = {sim_extended(kScanLeftArrow)};

// ---- the answer rules (tests/expected.h) ----

class AnswerRules : public testing::TestWithParam<AnswerRule> {};

// Each step's echo while the line editor waits for the next key, then the
// item and the yes test once Enter is typed.
TEST_P(AnswerRules, EchoItemAndYesTest) {
    const AnswerRule& rule = GetParam();
    Keys typed;
    for (const AnswerStep& step : rule.steps) {
        // Keys pile up from step to step, and each pass replays them all, because every call of
        // answer starts a new machine.
        typed = typed + step.keys;
        Answered waiting = answer(keys(typed));
        ASSERT_TRUE(waiting.result.stalled);
        EXPECT_EQ(waiting.result.row_text(1), answer_row("Q?", step.echo));
    }
    Answered a = answer(keys(typed + kEnter));
    EXPECT_FALSE(a.result.stalled);
    EXPECT_EQ(a.result.exit_status, 0);
    EXPECT_EQ(a.result.row_text(1), answer_row("Q?", final_echo(rule)));
    EXPECT_EQ(a.item, rule.item);
    EXPECT_EQ(a.yes, rule.answer == Answer::yes);
}

INSTANTIATE_TEST_SUITE_P(Table, AnswerRules, testing::ValuesIn(answer_rules()), testing::PrintToStringParamName());

TEST(PromptedInput, KeysAfterEnterAreLeftForTheNextQuestion) {
    Answered a = answer(keys("y\rn"));
    EXPECT_EQ(a.item, "y");
    EXPECT_TRUE(a.yes);
    EXPECT_EQ(a.result.keys_left, 1);
}

TEST(TakeAnswerItem, SuccessiveItemsOfOneLine) {
    static std::vector<std::string> items;
    items.clear();
    SimMachine machine;
    // What the items show in turn: leading blanks go but trailing ones stay, quotes protect the
    // comma in c,d and blanks behind the closing quote are skipped, two commas together give an
    // empty item, an unclosed quote runs to the line's end, and a sixth call, past the end, gives
    // an empty item.
    machine.keys = keys(" a b , \"c,d\"  ,e,,\"f\r");
    sim_run(machine, [] {
        prompted_input(text("Q"));
        for (int i = 0; i < 6; ++i) items.push_back(as_string(take_answer_item(kAt)));
    });
    EXPECT_EQ(items, (std::vector<std::string>{"a b ", "c,d", "e", "", "f", ""}));
}

TEST(TakeAnswerItem, RaisesError14WhenNoStorageIsLeft) {
    SimMachine machine;
    machine.keys = keys("y\r");
    SimResult result = sim_run(machine, [] {
        console_clear_screen();
        prompted_input(text("Q"));
        while (string_storage_left() > 0) string_storage_take(1);
        // With storage used up to the last byte, even the one-byte item y finds no room.
        take_answer_item(kAt);
    });
    EXPECT_EQ(result.exit_status, 14);
    // Enter moved the cursor to row 2 and the report starts with a line end of its own, so row 2
    // stays empty and the report stands on row 3.
    EXPECT_EQ(result.row_text(2), "");
    EXPECT_EQ(result.row_text(3), "Error 14  at pgm-ctr: 46");
}

TEST(PromptedInput, ScreenShowsPromptQuestionMarkAndTypedText) {
    Answered a = answer(keys("y\r"), "Really");
    EXPECT_EQ(a.result.screen_text(), "Really? y");
    // The cursor is back at the output position, the start of the next line,
    // with the shape it had at start.
    EXPECT_EQ(a.result.cursor_row, 1);
    EXPECT_EQ(a.result.cursor_column, 0);
    EXPECT_EQ(a.result.cursor_shape, 0x0607);
}

TEST(PromptedInput, CursorIsShownAfterTheQuestionMarkWhileWaiting) {
    Answered a = answer(keys("ab"), "Really");
    ASSERT_TRUE(a.result.stalled);
    EXPECT_EQ(a.result.cursor_row, 0);
    EXPECT_EQ(a.result.cursor_column, 10);
    EXPECT_EQ(a.result.cursor_shape, 0x0607);
}

TEST(PromptedInput, PromptIsWrittenWithoutFitTestAndWraps) {
    // 70 characters of screen already used: the prompt does not start a new
    // line first, it wraps character by character.
    static std::string before(70, '.');
    SimMachine machine;
    machine.keys = keys("y\r");
    SimResult result = sim_run(machine, [] {
        console_clear_screen();
        console_write_bytes(bytes_of(before));
        prompted_input(text("Do you really"));
    });
    // Ten columns are left on the row, enough for "Do you rea"; the rest goes on at the start of
    // row 2.
    EXPECT_EQ(result.row_text(1), before + "Do you rea");
    EXPECT_EQ(result.row_text(2), "lly? y");
}

TEST(PromptedInput, TheTwoHundredFiftySixthKeyIsIgnored) {
    std::string typed;
    for (int i = 0; i < 256; ++i) typed += static_cast<char>('A' + i % 26);
    Answered full = answer(keys(typed + "\r"), "");
    EXPECT_EQ(full.line, typed.substr(0, 255));
    std::string shown = full.result.row_text(1) + full.result.row_text(2) + full.result.row_text(3) +
                        full.result.row_text(4);
    // 2 + 255 = 257 characters: row 1 holds 78 typed ones, rows 2 and 3 hold 80 each, and 17 are
    // left for row 4.
    EXPECT_EQ(shown, "? " + typed.substr(0, 255));

    Answered erased = answer(keys(typed + "\b\r"), "");
    // Backspace takes away the 255th character, so the ignored key was not counted; row 4 keeps
    // 254 - 238 = 16 characters.
    EXPECT_EQ(erased.line, typed.substr(0, 254));
    EXPECT_EQ(erased.result.row_text(4), typed.substr(238, 16));
}

TEST(PromptedInput, EscErasesEverythingTypedAndNothingElse) {
    Answered a = answer(keys("hello\x1b\x1b" "ok"), "Q");
    ASSERT_TRUE(a.result.stalled);
    EXPECT_EQ(a.result.row_text(1), "Q? ok");
    EXPECT_EQ(a.result.cursor_column, 5);
}

TEST(PromptedInput, ErasingWithNothingTypedLeavesThePrompt) {
    Answered a = answer(keys("\b\x1b") + kLeft + keys("\b\r"), "Q");
    EXPECT_EQ(a.result.row_text(1), "Q?");
    EXPECT_EQ(a.result.cursor_column, 0);
    EXPECT_EQ(a.item, "");
}

TEST(PromptedInput, BackspaceErasesAcrossTheRowBoundary) {
    // "? " plus 78 characters fill row 1; two more wrap onto row 2.
    std::string typed(80, 'w');
    Answered a = answer(keys(typed + "\b\b\b"), "");
    ASSERT_TRUE(a.result.stalled);
    EXPECT_EQ(a.result.row_text(1), "? " + std::string(77, 'w'));
    EXPECT_EQ(a.result.row_text(2), "");
    EXPECT_EQ(a.result.cursor_row, 0);
    // 77 typed characters remain, filling columns 2 to 78, so the cursor returns to column 79 of
    // the upper row.
    EXPECT_EQ(a.result.cursor_column, 79);
}

TEST(PromptedInput, CtrlBreakWhileWaitingEndsAtOnceAndDropsTypedAhead) {
    Answered a = answer(keys("ab") + std::vector<SimKey>{sim_ctrl_break()} + keys("cd\r"), "Q");
    EXPECT_FALSE(a.result.stalled);
    EXPECT_EQ(a.result.exit_status, 0);
    EXPECT_EQ(a.result.screen_text(), "Q? ab");
    // The cd and Enter queued behind the break are thrown away, whereas keys queued behind a plain
    // Enter stay for the next question.
    EXPECT_EQ(a.result.keys_left, 0);
    // No line end: the cursor stays behind the typed text.
    EXPECT_EQ(a.result.cursor_row, 0);
    EXPECT_EQ(a.result.cursor_column, 5);
}

struct CompareCase {
    std::string a, b;
    Ordering expected;
};

TEST(StringCompare, BytesUnsignedThenLength) {
    // Compared as signed bytes, \x80 would come before \x7f. The pair ab and b shows that the
    // first differing byte outranks length, and the string with a NUL needs its explicit length of
    // 2 to keep that byte.
    const CompareCase cases[] = {
        {"", "", Ordering::equal},       {"Y", "Y", Ordering::equal},      {"y", "Y", Ordering::greater},
        {"Y", "Y ", Ordering::less},     {"", "Y", Ordering::less},        {"\x80", "\x7f", Ordering::greater},
        {"ab", "b", Ordering::less},     {std::string("a\0", 2), "a", Ordering::greater},
    };
    for (const CompareCase& c : cases) {
        EXPECT_EQ(string_compare(bytes_of(c.a), bytes_of(c.b)), c.expected) << c.a << " vs " << c.b;
    }
}

}  // namespace

namespace {

TEST(PromptedInput, OptionsLeaveOutTheQuestionMarkAndTheLineEnd) {
    SimMachine machine = machine_with_keys("ab\r");
    SimResult result = sim_run(machine, [] {
        console_clear_screen();
        prompted_input(text("Name:"), QuestionMark::left_out, LineEnd::stay_on_line);
    });
    EXPECT_EQ(result.screen_text(), "Name:ab");
    EXPECT_EQ(result.cursor_row, 0);
    EXPECT_EQ(result.cursor_column, 7);
}

}  // namespace
