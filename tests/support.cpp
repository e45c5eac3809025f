/*
 * Turns typed text or a `Keys` list into the simulated keyboard's queue, one entry for each key,
 * in typing order.
 */
#include "tests/support.h"

#include "tests/pc_keystrokes.h"

SimMachine machine_with_keys(const std::string& typed) {
    SimMachine machine;
    machine.keys = sim_keys(typed);
    return machine;
}

std::vector<SimKey> keys(const Keys& typed) {
    std::vector<SimKey> keys;
    for (Key key : typed) {
        PcKeystroke stroke = pc_keystroke(key);
        keys.push_back(SimKey{Keystroke{stroke.character, stroke.scan}, false});
    }
    return keys;
}
