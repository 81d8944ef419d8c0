# Linux on another processor, cross-compiled with Debian's g++-TRIPLET: TRANSPOSE_LINUX_MACHINE
# names the processor by its Debian architecture, and its line in cmake/linux-machines.txt
# gives the rest. Sets TRANSPOSE_DEBIAN_ARCHITECTURE, which names the Debian package, and
# TRANSPOSE_PROCESSOR_NAMES, the processor's names as `uname -m` prints them, each of which names
# an archive; the first is the build's CMAKE_SYSTEM_PROCESSOR.
set(TRANSPOSE_LINUX_MACHINE "" CACHE STRING "The Debian architecture of the Linux build")
# The checks that compile a test program read this file again, with this variable passed on.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES TRANSPOSE_LINUX_MACHINE)

file(STRINGS ${CMAKE_CURRENT_LIST_DIR}/linux-machines.txt machine
  REGEX "^${TRANSPOSE_LINUX_MACHINE} ")
if(NOT TRANSPOSE_LINUX_MACHINE OR NOT machine)
  message(FATAL_ERROR "TRANSPOSE_LINUX_MACHINE (\"${TRANSPOSE_LINUX_MACHINE}\") names no line "
    "of ${CMAKE_CURRENT_LIST_DIR}/linux-machines.txt")
endif()
string(REGEX REPLACE " +" ";" machine "${machine}")
list(GET machine 1 triplet)
list(GET machine 2 processor_names)
string(REPLACE "," ";" TRANSPOSE_PROCESSOR_NAMES ${processor_names})
list(GET TRANSPOSE_PROCESSOR_NAMES 0 processor)

set(TRANSPOSE_DEBIAN_ARCHITECTURE ${TRANSPOSE_LINUX_MACHINE})
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR ${processor})
set(CMAKE_CXX_COMPILER ${triplet}-g++)

# Libraries and headers come from the cross toolchain only, programs from the build machine.
set(CMAKE_FIND_ROOT_PATH /usr/${triplet})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
