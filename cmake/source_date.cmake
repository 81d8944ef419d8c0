# The source's date, which a release build (TRANSPOSE_RELEASE) writes wherever it writes a time,
# so that one source gives the same files: the manual page's date, the Windows programs' time
# stamps, the time of each file in the packages. It is SOURCE_DATE_EPOCH when the environment
# sets it; else the time of the last commit: from git in a checkout, or, in the unpacked source
# package, from cmake/commit_time, which git archive fills in; else midnight (UTC) of this
# version's date in NEWS.md. Sets TRANSPOSE_SOURCE_DATE_EPOCH (seconds since 1970-01-01 UTC) and
# TRANSPOSE_SOURCE_DATE (YYYY-MM-DD).

# The days from 1970-01-01 to the date year-month-day: a year counted from March, so that a leap
# day falls at its end (January and February belong to the year before), in cycles of 400 years
# of 146097 days.
function(transpose_days_since_1970 year month day result)
  math(EXPR year "${year} - (14 - ${month}) / 12")
  math(EXPR era "${year} / 400")
  math(EXPR year_of_era "${year} - ${era} * 400")
  math(EXPR day_of_year "(153 * ((${month} + 9) % 12) + 2) / 5 + ${day} - 1")
  math(EXPR day_of_era
    "${year_of_era} * 365 + ${year_of_era} / 4 - ${year_of_era} / 100 + ${day_of_year}")
  math(EXPR days "${era} * 146097 + ${day_of_era} - 719468")
  set(${result} ${days} PARENT_SCOPE)
endfunction()

# Midnight (UTC) of this version's date in NEWS.md ("## VERSION (YYYY-MM-DD)"), in seconds since
# 1970-01-01.
function(transpose_release_epoch result)
  file(STRINGS ${PROJECT_SOURCE_DIR}/NEWS.md release
    REGEX "^## ${PROJECT_VERSION} \\([0-9]+-[0-9]+-[0-9]+\\)$")
  if(NOT release MATCHES "\\(0*([0-9]+)-0*([0-9]+)-0*([0-9]+)\\)")
    message(FATAL_ERROR "NEWS.md has no dated entry for transpose ${PROJECT_VERSION}")
  endif()
  transpose_days_since_1970(${CMAKE_MATCH_1} ${CMAKE_MATCH_2} ${CMAKE_MATCH_3} days)
  math(EXPR epoch "${days} * 86400")
  set(${result} ${epoch} PARENT_SCOPE)
endfunction()

# The time `epoch` (seconds since 1970-01-01) in UTC, in string(TIMESTAMP)'s `format`, told by
# CMake itself, so that configure needs no date program: string(TIMESTAMP) tells the time of
# SOURCE_DATE_EPOCH where the environment sets it, which is set for that alone.
function(transpose_format_epoch epoch format result)
  set(environment_epoch "$ENV{SOURCE_DATE_EPOCH}")
  set(ENV{SOURCE_DATE_EPOCH} ${epoch})
  string(TIMESTAMP time "${format}" UTC)
  set(ENV{SOURCE_DATE_EPOCH} "${environment_epoch}")
  set(${result} "${time}" PARENT_SCOPE)
endfunction()

# In a git checkout the file still holds git archive's placeholder, which is not a number.
file(STRINGS ${PROJECT_SOURCE_DIR}/cmake/commit_time commit_time REGEX "^[0-9]+$")

if(DEFINED ENV{SOURCE_DATE_EPOCH})
  set(TRANSPOSE_SOURCE_DATE_EPOCH $ENV{SOURCE_DATE_EPOCH})
elseif(commit_time)
  set(TRANSPOSE_SOURCE_DATE_EPOCH ${commit_time})
elseif(EXISTS ${PROJECT_SOURCE_DIR}/.git)
  find_package(Git REQUIRED)
  execute_process(COMMAND ${GIT_EXECUTABLE} log -1 --format=%ct
    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
    OUTPUT_VARIABLE TRANSPOSE_SOURCE_DATE_EPOCH OUTPUT_STRIP_TRAILING_WHITESPACE
    COMMAND_ERROR_IS_FATAL ANY)
else()
  transpose_release_epoch(TRANSPOSE_SOURCE_DATE_EPOCH)
endif()

transpose_format_epoch(${TRANSPOSE_SOURCE_DATE_EPOCH} "%Y-%m-%d" TRANSPOSE_SOURCE_DATE)
