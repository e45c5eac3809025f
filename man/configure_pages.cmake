# dorlprint_configure_pages(OUTPUT_DIRECTORY DIR DOS_DIRECTORY DIR DOS ON|OFF
#                           VERSION V DATE D SOURCES PAGE.in... OUTPUT_VARIABLE VAR)
# configures each PAGE.in into DIR/PAGE: the release's date in .Dd, its
# version in .Os and, when the DOS programs are built, their place in
# FILES. VAR gets the pages' paths.
# Used at configure time and, from install_pages.cmake, at install time.
function(dorlprint_configure_pages)
  cmake_parse_arguments(PARSE_ARGV 0 arg "" "OUTPUT_DIRECTORY;DOS_DIRECTORY;DOS;VERSION;DATE;OUTPUT_VARIABLE" "SOURCES")
  set(PROJECT_VERSION ${arg_VERSION})
  set(DORLPRINT_RELEASE_DATE ${arg_DATE})
  set(pages)
  foreach(source ${arg_SOURCES})
    get_filename_component(page ${source} NAME_WLE)
    set(DORLPRINT_MAN_DOS_FILES "")
    if(arg_DOS)
      set(DORLPRINT_MAN_DOS_FILES ".It Pa ${arg_DOS_DIRECTORY}/DORLPRNT.COM\n.Nm dorlprint\nfor DOS\n"
        ".It Pa ${arg_DOS_DIRECTORY}/NODORLPR.COM\n.Nm nodorlprint\nfor DOS\n")
    endif()
    configure_file(${source} ${arg_OUTPUT_DIRECTORY}/${page} @ONLY)
    list(APPEND pages ${arg_OUTPUT_DIRECTORY}/${page})
  endforeach()
  set(${arg_OUTPUT_VARIABLE} ${pages} PARENT_SCOPE)
endfunction()
