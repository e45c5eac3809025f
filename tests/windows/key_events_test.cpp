// Console key events to PC keystrokes.
#include "platform/windows/key_events.h"

#include <gtest/gtest.h>


namespace {

// No keystroke at all, as the table's expectation.
constexpr int kDropped = -1;

// Both fields are int so that kDropped, -1, stays apart from each character code 0 to 255. Zero
// can't mark a dropped key, since rows such as "left" and "f1" expect character 0 with a real scan
// code.
struct Expected {
    int character;  // kDropped: no keystroke
    // Not compared when character is kDropped; those rows just put 0 here.
    int scan;
};

struct EventCase {
    // Becomes the last part of the test's name, so it must be unique in the table and hold only
    // letters, digits and underscores, as GoogleTest demands.
    const char* name;
    ConsoleKeyEvent event;
    Expected expected;
};

constexpr uint32_t kNoModifiers = 0;
// The "left" row sets it to show that a nonzero state alone changes nothing: scan 0x4B comes out
// as 75, the same number, while Ctrl turns it into 0x73 and Alt into 0x9B.
constexpr uint32_t kNumLockOn = 0x0020;  // a state bit no rule reads

// The events as the console (and wine) give them: virtual key, scan code,
// UTF-16 character, modifier state.
const EventCase kEventCases[] = {
    {"esc_without_character", {KeyDirection::down, 0x1B, 0x01, 0, kNoModifiers}, {27, 0x01}},
    {"esc_with_character", {KeyDirection::down, 0x1B, 0x01, 27, kNoModifiers}, {27, 0x01}},
    {"left", {KeyDirection::down, 0x25, 0x4B, 0, kNumLockOn}, {0, 75}},
    {"ctrl_left_is_not_left", {KeyDirection::down, 0x25, 0x4B, 0, kLeftCtrlPressed}, {0, 0x73}},
    {"alt_left_is_not_left", {KeyDirection::down, 0x25, 0x4B, 0, kLeftAltPressed}, {0, 0x9B}},
    {"backspace", {KeyDirection::down, 0x08, 0x0E, 8, kNoModifiers}, {8, 0x0E}},
    {"enter", {KeyDirection::down, 0x0D, 0x1C, 13, kNoModifiers}, {13, 0x1C}},
    {"letter", {KeyDirection::down, 'Y', 0x15, 'y', kNoModifiers}, {'y', 0x15}},
    {"ctrl_c_is_a_key", {KeyDirection::down, 'C', 0x2E, 3, kLeftCtrlPressed}, {3, 0x2E}},
    {"e_acute_in_code_page_437", {KeyDirection::down, 0xDE, 0x28, 0xE9, kNoModifiers}, {0x82, 0x28}},
    {"character_not_in_code_page", {KeyDirection::down, 0, 0, 0x20AC, kNoModifiers}, {0xFF, 0}},
    {"altgr_types_its_character", {KeyDirection::down, 'E', 0x12, 0x20AC, kRightAltPressed | kLeftCtrlPressed},
     {0xFF, 0x12}},
    {"alt_letter_has_no_character", {KeyDirection::down, 'Y', 0x15, 'y', kLeftAltPressed}, {0, 0x15}},
    {"f1", {KeyDirection::down, 0x70, 0x3B, 0, kNoModifiers}, {0, 0x3B}},
    {"up", {KeyDirection::down, 0x26, 0x48, 0, kNoModifiers}, {0, 0x48}},
    {"key_up_dropped", {KeyDirection::up, 'Y', 0x15, 'y', kNoModifiers}, {kDropped, 0}},
    {"esc_up_dropped", {KeyDirection::up, 0x1B, 0x01, 0, kNoModifiers}, {kDropped, 0}},
    {"shift_alone_dropped", {KeyDirection::down, 0x10, 0x2A, 0, 0x0010}, {kDropped, 0}},
    {"ctrl_alone_dropped", {KeyDirection::down, 0x11, 0x1D, 0, kLeftCtrlPressed}, {kDropped, 0}},
    {"caps_lock_dropped", {KeyDirection::down, 0x14, 0x3A, 0, kNoModifiers}, {kDropped, 0}},
    {"high_surrogate_dropped", {KeyDirection::down, 0, 0, 0xD83D, kNoModifiers}, {kDropped, 0}},
    {"low_surrogate_one_key", {KeyDirection::down, 0, 0, 0xDE00, kNoModifiers}, {0xFF, 0}},
};

class WindowsKeyEventTest : public testing::TestWithParam<EventCase> {};

TEST_P(WindowsKeyEventTest, GivesThePcKeystroke) {
    const EventCase& c = GetParam();
    // No row expects 0xEE in either field, so a field the call leaves unwritten fails the
    // comparison below. A fill of 0 would hide that, as many rows expect 0.
    Keystroke key{0xEE, 0xEE};
    bool given = key_event_keystroke(c.event, &key);
    // For a dropped event only the return value counts; what key holds then is not checked.
    if (c.expected.character == kDropped) {
        EXPECT_FALSE(given);
        return;
    }
    // Stops here on failure, since comparing the 0xEE fill would only add misleading errors.
    ASSERT_TRUE(given);
    EXPECT_EQ(key.character, c.expected.character);
    EXPECT_EQ(key.scan, c.expected.scan);
}

// The lambda names each test after its row, as in
// Events/WindowsKeyEventTest.GivesThePcKeystroke/f1, so a failure or a filter points to the row
// and not to an index that shifts when rows are added.
INSTANTIATE_TEST_SUITE_P(Events, WindowsKeyEventTest, testing::ValuesIn(kEventCases),
                         [](const testing::TestParamInfo<EventCase>& param_info) { return param_info.param.name; });

}  // namespace
