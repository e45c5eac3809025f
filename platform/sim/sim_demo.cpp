// Runs nodorlprint, or dorlprint answered with the given keys, on the
// simulated PC and prints the screen it leaves and the bytes the printer got.
//   sim_demo nodorlprint
//   sim_demo dorlprint 'y\ry\r'
#include "platform/sim/sim.h"
#include "reset/nodorlprint.h"
#include "setter/dorlprint.h"

#include <cstdio>
#include <string>

namespace {

std::string unescape(const std::string& typed) {
    std::string keys;
    for (size_t i = 0; i < typed.size(); ++i) {
        if (typed[i] == '\\' && i + 1 < typed.size() && typed[i + 1] == 'r') {
            keys += '\r';
            ++i;
        } else {
            keys += typed[i];
        }
    }
    return keys;
}

}  // namespace

int main(int argc, char** argv) {
    std::string program = argc > 1 ? argv[1] : "nodorlprint";
    SimMachine machine;
    if (argc > 2) machine.keys = sim_keys(unescape(argv[2]));
    SimResult result = sim_run(machine, program == "dorlprint" ? dorlprint_main : nodorlprint_main);

    std::printf("+%s+\n", std::string(result.width, '-').c_str());
    for (int row = 1; row <= 25; ++row) {
        std::string text = result.row_text(row);
        std::printf("|%-*s|\n", result.width, text.c_str());
    }
    std::printf("+%s+\n", std::string(result.width, '-').c_str());
    std::printf("cursor: row %d, column %d\nprinter:", result.cursor_row + 1, result.cursor_column + 1);
    for (uint8_t byte : result.printer) std::printf(" %02X", byte);
    std::printf("\nexit status: %d%s\n", result.exit_status, result.stalled ? " (waiting for a key)" : "");
    return 0;
}
