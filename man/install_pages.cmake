# Runs at install time: configures the manual page for the prefix of this
# install and installs it compressed, as Debian keeps manual pages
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

# nodorlprint(1) is dorlprint(1), which describes both programs: a relative
# symbolic link, as Debian keeps a page under a second name, so that man,
# apropos and mandb all find it. file(INSTALL) copies the link as a link.
file(CREATE_LINK dorlprint.1.gz ${dorlprint_man_work}/nodorlprint.1.gz SYMBOLIC)
file(INSTALL ${dorlprint_man_work}/nodorlprint.1.gz DESTINATION ${mandir}/man1)
