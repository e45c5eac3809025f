// Small helpers shared by the core tests, which run on the simulated PC.
// What the programs show and send is in tests/expected.h.
#pragma once

#include "common/byte_string.h"
#include "platform/sim/sim.h"
#include "tests/expected.h"

#include <string>
#include <vector>

// A view of `s` as a byte string; it lives as long as `s` does.
inline ByteString bytes_of(const std::string& s) {
    return ByteString{reinterpret_cast<const uint8_t*>(s.data()), static_cast<uint16_t>(s.size())};
}

// A copy of the bytes of `bytes`.
inline std::string as_string(ByteString bytes) {
    return bytes.length == 0 ? std::string() : std::string(reinterpret_cast<const char*>(bytes.bytes), bytes.length);
}

// The keys of `typed`, each character one key.
inline std::vector<SimKey> keys(const std::string& typed) { return sim_keys(typed); }

// `typed` as the PC's keystrokes (tests/pc_keystrokes.h).
std::vector<SimKey> keys(const Keys& typed);

// A machine whose keyboard holds `typed`.
SimMachine machine_with_keys(const std::string& typed);
