# dorlprint_windows_resources(TARGET DESCRIPTION) gives the program TARGET
# (dorlprint or nodorlprint) its version resource and manifest
# (program.rc.in, program.manifest.in), compiled by windres from mingw-w64
# and linked in. The version is the project's (debian/changelog), the
# copyright line that of LICENSE; DESCRIPTION is the FileDescription.
# Included by platform/windows/CMakeLists.txt in the cross build, and by
# the CMakeLists.txt beside this file for DORLPRINT_WINDOWS_VERSION.

file(STRINGS ${PROJECT_SOURCE_DIR}/LICENSE DORLPRINT_COPYRIGHT REGEX "^Copyright " LIMIT_COUNT 1)
# DORLPRINT_WINDOWS_VERSION: four numbers, as a version resource, a
# manifest and the MSI's File table have them.
set(DORLPRINT_VERSION_NUMBERS "")
foreach(part MAJOR MINOR PATCH TWEAK)
  set(number "${PROJECT_VERSION_${part}}")
  if(number STREQUAL "")
    set(number 0)
  endif()
  list(APPEND DORLPRINT_VERSION_NUMBERS ${number})
endforeach()
list(JOIN DORLPRINT_VERSION_NUMBERS "." DORLPRINT_WINDOWS_VERSION)
list(JOIN DORLPRINT_VERSION_NUMBERS "," DORLPRINT_VERSION_NUMBERS)

function(dorlprint_windows_resources target description)
  set(DORLPRINT_PROGRAM ${target})
  set(DORLPRINT_FILE_DESCRIPTION "${description}")
  set(dir ${CMAKE_CURRENT_BINARY_DIR}/resources/${target})
  set(DORLPRINT_MANIFEST ${dir}/${target}.manifest)
  configure_file(${PROJECT_SOURCE_DIR}/packaging/windows/program.manifest.in ${DORLPRINT_MANIFEST} @ONLY)
  configure_file(${PROJECT_SOURCE_DIR}/packaging/windows/program.rc.in ${dir}/${target}.rc @ONLY)
  set(object ${dir}/${target}.res.o)
  add_custom_command(OUTPUT ${object}
    COMMAND ${CMAKE_RC_COMPILER} --input=${dir}/${target}.rc --output=${object} --output-format=coff
    DEPENDS ${dir}/${target}.rc ${DORLPRINT_MANIFEST}
    VERBATIM)
  set_source_files_properties(${object} PROPERTIES EXTERNAL_OBJECT TRUE GENERATED TRUE)
  target_sources(${target} PRIVATE ${object})
endfunction()
