// What the Windows events' unit tests need besides the events' own
// interface: a fresh start for each case. Only the host build's copy of the
// Windows units defines it (built with DORLPRINT_TEST_ACCESS,
// platform/windows), which the tests alone link; the programs, made by the
// cross build, have no such reset.
#pragma once

// Forgets what was installed and noted, as at program start.
void events_reset();
