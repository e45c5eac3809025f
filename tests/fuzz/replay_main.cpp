// Replays a fuzz target's inputs without libFuzzer: every file named, and
// every file in every folder named, once each, in name order.
//
//   replay [--strict] [--expect-finding] PATH...
//
// --strict checks invariants that a known fault still breaks.
// --expect-finding turns the result round: the run passes when an input
// breaks an invariant, and fails when every input passes, which means the
// fault it shows has been fixed and the case belongs with the regressions.
#include "tests/fuzz/fuzz_check.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::vector<uint8_t> read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

int main(int argc, char** argv) {
    LLVMFuzzerInitialize(&argc, &argv);
    std::vector<fs::path> inputs;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--strict") == 0) {
            fuzz_settings().checking = Checking::strict;
        } else if (std::strcmp(argv[i], "--expect-finding") == 0) {
            fuzz_settings().on_finding = OnFinding::exit_expected;
        } else if (fs::is_directory(argv[i])) {
            for (const fs::directory_entry& entry : fs::directory_iterator(argv[i])) {
                if (entry.is_regular_file()) inputs.push_back(entry.path());
            }
        } else if (fs::is_regular_file(argv[i])) {
            inputs.push_back(argv[i]);
        } else {
            std::fprintf(stderr, "replay: no such input: %s\n", argv[i]);
            return 2;
        }
    }
    std::sort(inputs.begin(), inputs.end());
    for (const fs::path& path : inputs) {
        std::vector<uint8_t> bytes = read_file(path);
        std::printf("replay %s (%zu bytes)\n", path.filename().c_str(), bytes.size());
        std::fflush(stdout);
        LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
    }
    if (fuzz_settings().on_finding == OnFinding::exit_expected) {
        std::printf("no invariant broken: the fault is fixed; move the case to the regressions\n");
        return 1;
    }
    std::printf("%zu inputs replayed, every invariant held\n", inputs.size());
    return inputs.empty() ? 1 : 0;
}
