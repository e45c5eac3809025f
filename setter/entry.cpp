/*
 * Passes dorlprint_main to program_start as the body of this program.
 */
#include "common/run_frame.h"
#include "setter/dorlprint.h"

void program_entry() { program_start(dorlprint_main); }
