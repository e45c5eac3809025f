# What the packages take from the source tree's history, for both the host
# build's packaging/ and the Windows cross build's packaging/windows/ (which
# the cross build reaches without the other), each of which includes this
# file itself.
#
# dorlprint_commit_facts() sets, in the caller's scope:
#
#   DORLPRINT_SOURCE_DATE_EPOCH  the time that stands for the build time
#                                wherever one is written, so that two builds
#                                of one commit give the same bytes:
#                                SOURCE_DATE_EPOCH when set, else the time of
#                                the last commit, else (without git) the time
#                                of the file that calls the function
#   DORLPRINT_COMMIT_AUTHOR      the last commit's author as "name <address>",
#                                or empty when git does not tell both
#
# A new commit or checkout moves HEAD's log, so the caller's directory is
# configured again when it changes, and picks up the new time and author.
function(dorlprint_commit_facts)
  find_package(Git QUIET)
  set(commit_time "")
  set(commit_author "")
  if(GIT_FOUND)
    execute_process(COMMAND ${GIT_EXECUTABLE} -C ${PROJECT_SOURCE_DIR} log -1 --format=%ct
      OUTPUT_VARIABLE commit_time OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    execute_process(COMMAND ${GIT_EXECUTABLE} -C ${PROJECT_SOURCE_DIR} log -1 --format=%an%n%ae
      OUTPUT_VARIABLE author OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    string(REPLACE "\n" ";" author "${author}")
    list(LENGTH author fields)
    if(fields EQUAL 2)
      list(GET author 0 name)
      list(GET author 1 mail)
      if(NOT name STREQUAL "" AND NOT mail STREQUAL "")
        set(commit_author "${name} <${mail}>")
      endif()
    endif()
    execute_process(COMMAND ${GIT_EXECUTABLE} -C ${PROJECT_SOURCE_DIR} rev-parse --path-format=absolute --git-path logs/HEAD
      OUTPUT_VARIABLE head_log OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    if(EXISTS "${head_log}")
      set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${head_log})
    endif()
  endif()
  if(DEFINED ENV{SOURCE_DATE_EPOCH})
    set(epoch $ENV{SOURCE_DATE_EPOCH})
  elseif(commit_time MATCHES "^[0-9]+$")
    set(epoch ${commit_time})
  else()
    # In a function, this is the file that called it.
    file(TIMESTAMP ${CMAKE_CURRENT_LIST_FILE} epoch "%s" UTC)
  endif()
  set(DORLPRINT_SOURCE_DATE_EPOCH ${epoch} PARENT_SCOPE)
  set(DORLPRINT_COMMIT_AUTHOR "${commit_author}" PARENT_SCOPE)
endfunction()
