# DORLPRINT_TEST_TIME_SCALE stretches the tests' time limits on a machine
# slower or busier than most: every ctest TIMEOUT given through
# dorlprint_test_seconds(), and, compiled into the test helpers
# (tests/time_scale.h), every deadline they wait on. A whole number of 1 or
# more; its first value comes from the environment variable of the same
# name, when the first configure has one.
if(DEFINED ENV{DORLPRINT_TEST_TIME_SCALE})
  set(dorlprint_scale_default "$ENV{DORLPRINT_TEST_TIME_SCALE}")
else()
  set(dorlprint_scale_default 1)
endif()
set(DORLPRINT_TEST_TIME_SCALE "${dorlprint_scale_default}" CACHE STRING
  "Factor (a whole number, 1 or more) for every test time limit and deadline")
if(NOT DORLPRINT_TEST_TIME_SCALE MATCHES "^[1-9][0-9]*$")
  message(FATAL_ERROR "DORLPRINT_TEST_TIME_SCALE is '${DORLPRINT_TEST_TIME_SCALE}': a whole number of 1 or more")
endif()

# Sets `out` to `seconds` stretched by the factor.
function(dorlprint_test_seconds out seconds)
  math(EXPR stretched "${seconds} * ${DORLPRINT_TEST_TIME_SCALE}")
  set(${out} ${stretched} PARENT_SCOPE)
endfunction()
