# Makes every function and object that OBJECT defines for other files weak, leaving its
# references to others as they are (objcopy --weaken would make those weak too, and a weak
# reference pulls nothing from a library). Run by tests/CMakeLists.txt:
# cmake -DNM=... -DOBJCOPY=... -DOBJECT=... -P weaken_definitions.cmake
execute_process(COMMAND ${NM} --defined-only --extern-only --format=posix ${OBJECT}
  OUTPUT_VARIABLE listing COMMAND_ERROR_IS_FATAL ANY)
string(REGEX REPLACE "([^ \n]+) [^\n]*" "\\1" names "${listing}")
file(WRITE ${OBJECT}.definitions "${names}")
execute_process(COMMAND ${OBJCOPY} --weaken-symbols=${OBJECT}.definitions ${OBJECT}
  COMMAND_ERROR_IS_FATAL ANY)
