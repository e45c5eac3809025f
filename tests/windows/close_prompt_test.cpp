// The wait for a key before the end, below the Win32 calls: only a console
// that closes with the program (the program alone in it, as Explorer
// starts it), in a session a person sees, and keys a person can press make
// it.
#include "platform/windows/close_prompt.h"

#include <gtest/gtest.h>

namespace {

TEST(WindowsClosePrompt, OnlyAConsoleOfItsOwnWithKeysFromItWaits) {
    struct Case {
        const char* name;
        uint32_t processes;
        Session session;
        KeysFrom keys;
        RunEnded ended;
        CloseWait wait;
    };
    const Case cases[] = {
        {"started from Explorer", 1, Session::a_users, KeysFrom::console, RunEnded::by_the_program, CloseWait::for_a_key},
        {"run from a shell", 2, Session::a_users, KeysFrom::console, RunEnded::by_the_program, CloseWait::none},
        {"run from a batch file in a shell", 3, Session::a_users, KeysFrom::console, RunEnded::by_the_program, CloseWait::none},
        {"alone, the answers from a file", 1, Session::a_users, KeysFrom::stream, RunEnded::by_the_program, CloseWait::none},
        {"alone, no standard input", 1, Session::a_users, KeysFrom::none, RunEnded::by_the_program, CloseWait::none},
        {"alone, the window closed", 1, Session::a_users, KeysFrom::console, RunEnded::by_a_console_event, CloseWait::none},
        {"no console", 0, Session::a_users, KeysFrom::none, RunEnded::by_the_program, CloseWait::none},
        {"alone in session 0, as a task run whether or not anyone is logged on", 1, Session::services,
         KeysFrom::console, RunEnded::by_the_program, CloseWait::none},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(close_wait_for(c.processes, c.session, c.keys, c.ended), c.wait) << c.name;
    }
}

}  // namespace
