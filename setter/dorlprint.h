// dorlprint: asks whether the compact DORL print mode is wanted, and whether
// condensed, then sets the printer to it.
#pragma once

void dorlprint_main();
