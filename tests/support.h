// Small helpers shared by the core tests.
#pragma once

#include "platform/sim/sim.h"

#include <string>
#include <vector>

// "1B 40" for {0x1B, 0x40}.
std::string hex(const std::vector<uint8_t>& bytes);

// The keys of `typed`, each character one key.
inline std::vector<SimKey> keys(const std::string& typed) { return sim_keys(typed); }

// A machine whose keyboard holds `typed`.
SimMachine machine_with_keys(const std::string& typed);
