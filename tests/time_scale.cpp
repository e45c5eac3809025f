/*
 * Works out once how far test deadlines are stretched, the environment's factor going before the
 * build's, and multiplies deadlines by it.
 */
#include "tests/time_scale.h"

#include <limits.h>
#include <stdlib.h>

namespace {

// A whole number of 1 or more, or 0.
int read_factor(const char* text) {
    if (text == nullptr || *text == '\0') return 0;
    char* end = nullptr;
    long factor = strtol(text, &end, 10);
    // Text after the digits, as in 10x, or a value outside 1 to 1000 counts as not given.
    if (*end != '\0' || factor < 1 || factor > 1000) return 0;
    return static_cast<int>(factor);
}

}  // namespace

int time_scale() {
    static const int factor = [] {
        int given = read_factor(getenv("DORLPRINT_TEST_TIME_SCALE"));
        if (given == 0) given = read_factor(DORLPRINT_TEST_TIME_SCALE_BUILT);
        return given == 0 ? 1 : given;
    }();
    return factor;
}

int scaled_ms(int ms) {
    long long stretched = static_cast<long long>(ms) * time_scale();
    return stretched > INT_MAX ? INT_MAX : static_cast<int>(stretched);
}
