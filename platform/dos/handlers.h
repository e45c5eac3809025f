// The handlers that program start takes over, as the rest of the DOS
// platform sees them.
#pragma once

// Raises the run-time error of a critical error that DOS reported to the
// INT 24h handler since the last call, if there was one. Called where the
// program may end: outside DOS and outside any interrupt.
void raise_pending_critical_error();
