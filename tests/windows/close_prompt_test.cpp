// The wait for a key before the end, below the Win32 calls: only a console
// that closes with the program (the program alone in it, as Explorer
// starts it) and keys a person can press make it.
#include "platform/windows/close_prompt.h"

#include <gtest/gtest.h>

namespace {

TEST(WindowsClosePrompt, OnlyAConsoleOfItsOwnWithKeysFromItWaits) {
    struct Case {
        const char* name;
        uint32_t processes;
        KeysFrom keys;
        RunEnded ended;
        CloseWait wait;
    };
    const Case cases[] = {
        {"started from Explorer", 1, KeysFrom::console, RunEnded::by_the_program, CloseWait::for_a_key},
        {"run from a shell", 2, KeysFrom::console, RunEnded::by_the_program, CloseWait::none},
        {"run from a batch file in a shell", 3, KeysFrom::console, RunEnded::by_the_program, CloseWait::none},
        {"alone, the answers from a file", 1, KeysFrom::stream, RunEnded::by_the_program, CloseWait::none},
        {"alone, no standard input", 1, KeysFrom::none, RunEnded::by_the_program, CloseWait::none},
        {"alone, the window closed", 1, KeysFrom::console, RunEnded::by_a_console_event, CloseWait::none},
        {"no console", 0, KeysFrom::none, RunEnded::by_the_program, CloseWait::none},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(close_wait_for(c.processes, c.keys, c.ended), c.wait) << c.name;
    }
}

}  // namespace
