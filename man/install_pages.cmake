# Runs at install time: configures the manual pages for the prefix of this
# install and installs them compressed, as Debian keeps manual pages
# (gzip -9n: no name or time stamp, so the same page gives the same bytes).
# The variables dorlprint_man_* and dorlprint_*dir come from man/CMakeLists.txt.
foreach(kind datadir mandir)
  if(IS_ABSOLUTE "${dorlprint_${kind}}")
    set(${kind} "${dorlprint_${kind}}")
  else()
    set(${kind} "${CMAKE_INSTALL_PREFIX}/${dorlprint_${kind}}")
  endif()
endforeach()

dorlprint_configure_pages(OUTPUT_DIRECTORY ${dorlprint_man_work} DOS_DIRECTORY ${datadir}/dorlprint/dos
  DOS ${dorlprint_man_dos} VERSION ${dorlprint_man_version} DATE "${dorlprint_man_date}"
  SOURCES ${dorlprint_man_sources} OUTPUT_VARIABLE pages)
foreach(page ${pages})
  execute_process(COMMAND gzip -9nc ${page} OUTPUT_FILE ${page}.gz RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "gzip could not compress ${page}")
  endif()
  file(INSTALL ${page}.gz DESTINATION ${mandir}/man1
    PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
endforeach()
