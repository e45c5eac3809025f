/*
 * Joins four facts the caller has gathered into one verdict, where a single unmet condition rules
 * out the wait.
 */
#include "platform/windows/close_prompt.h"

namespace {

constexpr uint32_t kAloneInTheConsole = 1;

}  // namespace

// A count of 0 or 2 gives none, whatever the other three say.
CloseWait close_wait_for(uint32_t console_processes, Session session, KeysFrom keys, RunEnded ended) {
    bool closes_with_the_program = console_processes == kAloneInTheConsole;
    bool a_person_can_answer =
        session == Session::a_users && keys == KeysFrom::console && ended == RunEnded::by_the_program;
    return closes_with_the_program && a_person_can_answer ? CloseWait::for_a_key : CloseWait::none;
}
