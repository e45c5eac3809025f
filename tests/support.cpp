#include "tests/support.h"

#include <cstdio>

std::string hex(const std::vector<uint8_t>& bytes) {
    std::string text;
    for (uint8_t byte : bytes) {
        char digits[4];
        std::snprintf(digits, sizeof digits, "%02X", byte);
        if (!text.empty()) text += ' ';
        text += digits;
    }
    return text;
}

SimMachine machine_with_keys(const std::string& typed) {
    SimMachine machine;
    machine.keys = sim_keys(typed);
    return machine;
}
