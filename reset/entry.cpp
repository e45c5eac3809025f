/*
 * Starts the program by handing nodorlprint_main to program_start.
 */
#include "common/run_frame.h"
#include "reset/nodorlprint.h"

void program_entry() { program_start(nodorlprint_main); }
