# What a configuration leaves out for want of a tool: each part is named once
# with the reason, in a message and in the build folder's left-out.txt (one
# line each, empty when nothing is left out), which CI's check of skipped
# tests reads (scripts/check-skips.sh): there every tool is installed.
#
#   dorlprint_leave_out(WHAT REASON)
#   dorlprint_write_left_out()          at the end of the top CMakeLists.txt

function(dorlprint_leave_out what reason)
  message(STATUS "Leaving out ${what}: ${reason}")
  set_property(GLOBAL APPEND PROPERTY DORLPRINT_LEFT_OUT "${what}: ${reason}")
endfunction()

function(dorlprint_write_left_out)
  get_property(parts GLOBAL PROPERTY DORLPRINT_LEFT_OUT)
  set(text "")
  foreach(part IN LISTS parts)
    string(APPEND text "${part}\n")
  endforeach()
  file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/left-out.txt CONTENT "${text}")
endfunction()
