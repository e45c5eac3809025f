// One setting stretches every deadline of the test helpers on a machine
// slower or busier than most: DORLPRINT_TEST_TIME_SCALE, a whole number of
// 1 or more. The build's value (the CMake cache variable of the same name,
// which also stretches every ctest TIMEOUT) holds unless the environment of
// the test run gives one.
#pragma once

#include <chrono>

// The factor in force: the environment's, or the build's; 1 when neither
// is a whole number of 1 or more.
int time_scale();

// A deadline of `ms` milliseconds as the factor stretches it.
int scaled_ms(int ms);

inline std::chrono::milliseconds scaled(std::chrono::milliseconds duration) {
    return duration * time_scale();
}
