// The console control events' reactions, and when an end is acted on.
#include "platform/windows/events.h"

#include <gtest/gtest.h>

namespace {

struct Seen {
    int ends = 0;
    uint8_t status = 0;
    int wakes = 0;
};

Seen seen;

// The real reaction never returns; this one records the call and does.
void record_end(uint8_t status) {
    ++seen.ends;
    seen.status = status;
}

void record_wake() { ++seen.wakes; }

class WindowsEventsTest : public testing::Test {
protected:
    void SetUp() override {
        events_reset();
        seen = Seen{};
        events_install(record_end, record_wake);
    }
    void TearDown() override { events_reset(); }
};

struct ReactionCase {
    uint32_t event;
    ConsoleEventReaction reaction;
    bool ours;
};

const ReactionCase kReactionCases[] = {
    {kConsoleCtrlC, ConsoleEventReaction::ignored, true},
    {kConsoleCtrlBreak, ConsoleEventReaction::break_request, true},
    {kConsoleClose, ConsoleEventReaction::end, true},
    {kConsoleLogoff, ConsoleEventReaction::end, true},
    {kConsoleShutdown, ConsoleEventReaction::end, true},
    {3, ConsoleEventReaction::not_ours, false},
    {4, ConsoleEventReaction::not_ours, false},
    {7, ConsoleEventReaction::not_ours, false},
};

TEST_F(WindowsEventsTest, EachEventHasItsReaction) {
    for (const ReactionCase& c : kReactionCases) {
        SCOPED_TRACE(c.event);
        EXPECT_EQ(console_event_reaction(c.event), c.reaction);
        EXPECT_EQ(events_note_console_event(c.event), c.ours);
    }
}

TEST_F(WindowsEventsTest, CtrlCIsIgnoredEntirely) {
    EXPECT_TRUE(events_note_console_event(kConsoleCtrlC));
    EXPECT_FALSE(events_break_take());
    EXPECT_FALSE(events_end_pending());
    EXPECT_EQ(seen.wakes, 0);
    events_service(Ends::acted_on);
    EXPECT_EQ(seen.ends, 0);
}

TEST_F(WindowsEventsTest, BreakIsTakenOnceAndWakesTheWait) {
    EXPECT_TRUE(events_note_console_event(kConsoleCtrlBreak));
    EXPECT_EQ(seen.wakes, 1);
    EXPECT_TRUE(events_break_take());
    EXPECT_FALSE(events_break_take());
    events_service(Ends::acted_on);
    EXPECT_EQ(seen.ends, 0);  // a break is no end
}

TEST_F(WindowsEventsTest, EndIsActedOnAtOnceWithTheHangUpStatus) {
    EXPECT_EQ(events_end_status(), 0);
    events_note_console_event(kConsoleClose);
    EXPECT_EQ(seen.wakes, 1);
    EXPECT_TRUE(events_end_pending());
    EXPECT_EQ(events_end_status(), 129);
    events_service(Ends::acted_on);
    EXPECT_EQ(seen.ends, 1);
    EXPECT_EQ(seen.status, 129);
    events_service(Ends::acted_on);
    EXPECT_EQ(seen.ends, 1);  // the reaction runs once
}

// From the first byte of a sequence the printer has taken to its end, the
// end is kept noted; the sequence's end is where it is acted on.
TEST_F(WindowsEventsTest, EndWaitsWhileThePrinterHoldsPartOfASequence) {
    events_note_sequence_boundary();
    events_note_byte_taken();
    events_note_console_event(kConsoleShutdown);
    EXPECT_FALSE(events_end_due());
    events_service(Ends::acted_on);
    events_service(Ends::deferred);
    EXPECT_EQ(seen.ends, 0);
    events_note_byte_taken();
    events_service(Ends::acted_on);
    EXPECT_EQ(seen.ends, 0);
    events_note_sequence_boundary();
    EXPECT_TRUE(events_end_due());
    events_service(Ends::acted_on);
    EXPECT_EQ(seen.ends, 1);
    EXPECT_EQ(seen.status, 129);
    EXPECT_FALSE(events_end_due()) << "the end is under way";
}

// Before the printer has taken a byte of the sequence (its first byte may
// wait at a port that takes none) the end is acted on at once.
TEST_F(WindowsEventsTest, EndBeforeTheFirstByteOfASequenceIsTakenIsActedOn) {
    events_note_byte_taken();
    events_note_sequence_boundary();
    events_note_console_event(kConsoleLogoff);
    EXPECT_TRUE(events_end_due());
    events_service(Ends::deferred);
    EXPECT_EQ(seen.ends, 0);
    events_service(Ends::acted_on);
    EXPECT_EQ(seen.ends, 1);
}

TEST_F(WindowsEventsTest, InputGoneEndsAsAClose) {
    events_note_end();
    EXPECT_EQ(seen.wakes, 1);
    events_service(Ends::acted_on);
    EXPECT_EQ(seen.ends, 1);
    EXPECT_EQ(seen.status, 129);
}

// Before install (the handler may already run) events are kept, and the
// end is acted on once there is a reaction.
TEST_F(WindowsEventsTest, EventsBeforeInstallAreKept) {
    events_reset();
    EXPECT_TRUE(events_note_console_event(kConsoleClose));
    events_service(Ends::acted_on);
    EXPECT_EQ(seen.ends, 0);
    events_install(record_end, record_wake);
    events_service(Ends::acted_on);
    EXPECT_EQ(seen.ends, 1);
}

}  // namespace
