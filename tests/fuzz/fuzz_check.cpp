#include "tests/fuzz/fuzz_check.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

FuzzSettings& fuzz_settings() {
    static FuzzSettings settings;
    return settings;
}

void fuzz_finding(const char* invariant, const char* file, int line) {
    if (fuzz_settings().on_finding == OnFinding::exit_expected) {
        std::printf("known fault still present: %s (%s:%d)\n", invariant, file, line);
        std::fflush(stdout);
        _exit(0);
    }
    std::fprintf(stderr, "invariant broken: %s (%s:%d)\n", invariant, file, line);
    std::abort();
}

uint8_t fuzz_text_mode(uint8_t selector) {
    static const uint8_t modes[] = {0, 1, 2, 3, 7};
    return modes[selector % sizeof modes];
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const char* strict = std::getenv("DORLPRINT_FUZZ_STRICT");
    if (strict != nullptr && std::strcmp(strict, "1") == 0) fuzz_settings().checking = Checking::strict;
    return 0;
}
