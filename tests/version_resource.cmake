# Checks the version resource of a Windows build of the program as the cross toolchain's
# resource compiler prints it back from the program file: it carries the project's version, its
# name and the licence's copyright line. Run as a test:
#   cmake -DWINDRES=... -DPROGRAM=transpose.exe -DVERSION=x.y.z -DLICENSE=LICENSE -P THIS
execute_process(COMMAND ${WINDRES} -i ${PROGRAM} -O rc
  OUTPUT_VARIABLE resource ERROR_VARIABLE error RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${WINDRES} cannot read the resources of ${PROGRAM}: ${error}")
endif()

# The copyright line, taken from the licence as the build takes it.
file(STRINGS ${LICENSE} copyright REGEX "^Copyright " LIMIT_COUNT 1)
# The version resource's numbers have four parts.
string(REPLACE "." ", " numbers "${VERSION}, 0")

set(expected_lines
  "FILEVERSION ${numbers}"
  "PRODUCTVERSION ${numbers}"
  "VALUE \"FileVersion\", \"${VERSION}\""
  "VALUE \"ProductVersion\", \"${VERSION}\""
  "VALUE \"ProductName\", \"transpose\""
  "VALUE \"LegalCopyright\", \"${copyright}\"")
set(missing "")
foreach(line IN LISTS expected_lines)
  string(FIND "${resource}" "${line}\n" at)
  if(at EQUAL -1)
    string(APPEND missing "  ${line}\n")
  endif()
endforeach()
if(NOT resource MATCHES "VALUE \"FileDescription\", \"[^\"]")
  string(APPEND missing "  a FileDescription\n")
endif()
if(missing)
  message(FATAL_ERROR "The version resource lacks:\n${missing}It reads:\n${resource}")
endif()
