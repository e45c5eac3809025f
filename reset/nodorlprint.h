// nodorlprint: puts the printer back into its power-on state.
#pragma once

void nodorlprint_main();
