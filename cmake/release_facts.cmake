# The release's version and date, read from the newest entry of
# debian/changelog, the one place that states them (and the maintainer, who
# signs the entry). The top CMakeLists.txt includes this file before
# project(), so the host build and the Windows cross build give the
# programs' --version, the manual pages, the MSI and the zip the version and
# date of the Debian package, whether or not the tree is a git checkout.
#
# It sets:
#
#   DORLPRINT_RELEASE_VERSION   the version, numbers and dots (1.0)
#   DORLPRINT_RELEASE_DATE      the entry's date as a manual page gives it
#                               (December 24, 2026)
#   DORLPRINT_SOURCE_DATE_EPOCH the time that stands for the build time
#                               wherever one is written, so that two builds
#                               of one tree give the same bytes:
#                               SOURCE_DATE_EPOCH when set (a Debian build
#                               sets it from the same entry), else the
#                               entry's date
set(dorlprint_changelog ${CMAKE_CURRENT_LIST_DIR}/../debian/changelog)
cmake_path(NORMAL_PATH dorlprint_changelog)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${dorlprint_changelog})

# The first line names the newest version; the first trailer line
# (" -- NAME <ADDRESS>  DAY, DD MON YYYY HH:MM:SS +ZZZZ") signs and dates it.
file(STRINGS ${dorlprint_changelog} dorlprint_heading LIMIT_COUNT 1)
if(NOT dorlprint_heading MATCHES "^dorlprint \\(([0-9]+(\\.[0-9]+)*)\\) ")
  message(FATAL_ERROR "${dorlprint_changelog} does not start with an entry \"dorlprint (VERSION) ...\" "
                      "whose VERSION is numbers and dots: ${dorlprint_heading}")
endif()
set(DORLPRINT_RELEASE_VERSION ${CMAKE_MATCH_1})

file(STRINGS ${dorlprint_changelog} dorlprint_trailer REGEX "^ -- " LIMIT_COUNT 1)
set(dorlprint_date_pattern
  "^ -- .+ <.+>  [A-Z][a-z][a-z], ([0-9]?[0-9]) ([A-Z][a-z][a-z]) ([0-9][0-9][0-9][0-9]) ([0-9][0-9]):([0-9][0-9]):([0-9][0-9]) ([-+])([0-9][0-9])([0-9][0-9])$")
if(NOT dorlprint_trailer MATCHES "${dorlprint_date_pattern}")
  message(FATAL_ERROR "The newest entry of ${dorlprint_changelog} has no trailer "
                      "\" -- NAME <ADDRESS>  DAY, DD MON YYYY HH:MM:SS +ZZZZ\": ${dorlprint_trailer}")
endif()
set(dorlprint_day ${CMAKE_MATCH_1})
set(dorlprint_month_abbreviation ${CMAKE_MATCH_2})
set(dorlprint_year ${CMAKE_MATCH_3})
math(EXPR dorlprint_seconds_of_day "${CMAKE_MATCH_4} * 3600 + ${CMAKE_MATCH_5} * 60 + ${CMAKE_MATCH_6}")
math(EXPR dorlprint_offset "${CMAKE_MATCH_7}(${CMAKE_MATCH_8} * 60 + ${CMAKE_MATCH_9}) * 60")
set(dorlprint_month_abbreviations Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
list(FIND dorlprint_month_abbreviations ${dorlprint_month_abbreviation} dorlprint_month)
if(dorlprint_month LESS 0)
  message(FATAL_ERROR "The newest entry of ${dorlprint_changelog} names no month: ${dorlprint_trailer}")
endif()
set(dorlprint_month_names January February March April May June July August September October November December)
list(GET dorlprint_month_names ${dorlprint_month} dorlprint_month_name)
math(EXPR dorlprint_day "${dorlprint_day}")  # no leading zero
set(DORLPRINT_RELEASE_DATE "${dorlprint_month_name} ${dorlprint_day}, ${dorlprint_year}")

# Days since 1970-01-01 of a date in the proleptic Gregorian calendar,
# counted in 400-year eras of years that start in March, so that the leap
# day ends a year.
set(dorlprint_march_year ${dorlprint_year})
if(dorlprint_month LESS 2)
  math(EXPR dorlprint_march_year "${dorlprint_year} - 1")
endif()
math(EXPR dorlprint_era "${dorlprint_march_year} / 400")
math(EXPR dorlprint_year_of_era "${dorlprint_march_year} - ${dorlprint_era} * 400")
math(EXPR dorlprint_day_of_year "(153 * ((${dorlprint_month} + 10) % 12) + 2) / 5 + ${dorlprint_day} - 1")
math(EXPR dorlprint_day_of_era
  "${dorlprint_year_of_era} * 365 + ${dorlprint_year_of_era} / 4 - ${dorlprint_year_of_era} / 100 + ${dorlprint_day_of_year}")
math(EXPR dorlprint_days "${dorlprint_era} * 146097 + ${dorlprint_day_of_era} - 719468")
math(EXPR dorlprint_release_epoch "${dorlprint_days} * 86400 + ${dorlprint_seconds_of_day} - ${dorlprint_offset}")

if(DEFINED ENV{SOURCE_DATE_EPOCH})
  set(DORLPRINT_SOURCE_DATE_EPOCH $ENV{SOURCE_DATE_EPOCH})
else()
  set(DORLPRINT_SOURCE_DATE_EPOCH ${dorlprint_release_epoch})
endif()
