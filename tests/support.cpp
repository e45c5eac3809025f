#include "tests/support.h"

SimMachine machine_with_keys(const std::string& typed) {
    SimMachine machine;
    machine.keys = sim_keys(typed);
    return machine;
}
