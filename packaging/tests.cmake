# The tests of the manual pages, the release tarball and the Debian package,
# included from packaging/CMakeLists.txt. Their time limits stretch with
# DORLPRINT_TEST_TIME_SCALE, as every other test's do.
include(${PROJECT_SOURCE_DIR}/cmake/test_time_scale.cmake)
dorlprint_test_seconds(lint_seconds 60)
dorlprint_test_seconds(package_seconds 900)

add_test(NAME manual_pages_lint
  COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/lint_manual_pages.sh ${DORLPRINT_CONFIGURED_MAN_PAGES})
set_tests_properties(manual_pages_lint PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT ${lint_seconds})

# The release tarball and the packages as a packager makes them, in folders
# of their own: dpkg-buildpackage from the tarball, its contents, lintian,
# a second and third build with the umask, the build path and the time
# varied (reprotest), and a build by a compiler that makes no 16-bit code.
# These builds do not depend on this one's options, so the sanitized
# configuration leaves them to the plain one.
if(NOT DORLPRINT_SANITIZE)
  set(packages ${CMAKE_CURRENT_BINARY_DIR}/debian)
  add_test(NAME release_tarball
    COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/release_tarball_check.sh ${CMAKE_CURRENT_BINARY_DIR}/release)
  add_test(NAME debian_package_build COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/debian_build.sh ${packages})
  add_test(NAME debian_package_contents COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/check_package.sh ${packages})
  add_test(NAME debian_package_lintian COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/lintian_check.sh ${packages})
  add_test(NAME debian_package_reproducible
    COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/reproducible_check.sh ${packages} ${CMAKE_CURRENT_BINARY_DIR}/reprotest)
  add_test(NAME debian_package_without_dos
    COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/without_dos_check.sh ${CMAKE_CURRENT_BINARY_DIR}/without-dos)
  set(package_tests release_tarball debian_package_build debian_package_contents debian_package_lintian
                    debian_package_reproducible debian_package_without_dos)
  set_tests_properties(${package_tests} PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT ${package_seconds} LABELS package)
  # Each build takes every core; run alone, it leaves the timing of the
  # other tests alone.
  set_tests_properties(debian_package_build debian_package_reproducible debian_package_without_dos
    PROPERTIES RUN_SERIAL ON)
  set_tests_properties(debian_package_build PROPERTIES FIXTURES_SETUP debian_packages)
  set_tests_properties(debian_package_contents debian_package_lintian debian_package_reproducible
    PROPERTIES FIXTURES_REQUIRED debian_packages)
endif()
