# The tests of the manual pages and the package, included from
# packaging/CMakeLists.txt.

add_test(NAME manual_pages_lint
  COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/lint_manual_pages.sh ${DORLPRINT_CONFIGURED_MAN_PAGES})
set_tests_properties(manual_pages_lint PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 60)

# What the package of this build must hold: every file it installs, and the
# library the executables need.
set(package_files
  usr/share/man/man1/dorlprint.1.gz usr/share/man/man1/nodorlprint.1.gz
  usr/share/doc/dorlprint/copyright usr/share/doc/dorlprint/changelog.gz
  usr/bin/dorlprint usr/bin/nodorlprint)
if(DORLPRINT_DOS)
  list(APPEND package_files usr/share/dorlprint/dos/DORLPRNT.COM usr/share/dorlprint/dos/NODORLPR.COM)
endif()
set(package_dependencies libc6)
add_test(NAME debian_package
  COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/check_package.sh ${CMAKE_BINARY_DIR}/CPackConfig.cmake
          "${package_files}" "${package_dependencies}" "${CPACK_DEBIAN_PACKAGE_SUGGESTS}")
set_tests_properties(debian_package PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 300)

# The package as a Debian build makes it, in build folders of its own: with
# Debian's flags, checked by lintian, its 16-bit objects still freestanding,
# the same bytes from a second build, and a build without the DOS programs.
# These builds do not depend on this one's options, so the sanitized
# configuration leaves them to the plain one.
if(NOT DORLPRINT_SANITIZE)
  set(hardened ${CMAKE_CURRENT_BINARY_DIR}/hardened)
  add_test(NAME debian_package_build
    COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/build_package.sh ${hardened})
  add_test(NAME debian_package_lintian
    COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/lintian_check.sh ${hardened})
  add_test(NAME debian_package_reproducible
    COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/reproducible_check.sh ${hardened} ${CMAKE_CURRENT_BINARY_DIR}/hardened-again)
  add_test(NAME debian_package_without_dos
    COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/without_dos_check.sh ${CMAKE_CURRENT_BINARY_DIR}/without-dos)
  set(package_tests debian_package_build debian_package_lintian debian_package_reproducible debian_package_without_dos)
  if(DORLPRINT_DOS)
    add_test(NAME core_is_freestanding_with_debian_flags
      COMMAND sh -c "exec \"$0\" $(cat \"$1\")" ${PROJECT_SOURCE_DIR}/tests/freestanding_check.sh
              ${hardened}/dos/core-objects.txt)
    list(APPEND package_tests core_is_freestanding_with_debian_flags)
  endif()
  set_tests_properties(${package_tests} PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 900 LABELS package)
  # Each build takes every core; run alone, it leaves the timing of the
  # other tests alone.
  set_tests_properties(debian_package_build debian_package_reproducible debian_package_without_dos
    PROPERTIES RUN_SERIAL ON)
  set_tests_properties(debian_package_build PROPERTIES FIXTURES_SETUP hardened_package)
  list(REMOVE_ITEM package_tests debian_package_build debian_package_without_dos)
  set_tests_properties(${package_tests} PROPERTIES FIXTURES_REQUIRED hardened_package)
endif()
