# Installation and packages (`make package`, see the README's Install section).
#
# On Linux, `cmake --install` puts the program in bin/ and its manual page, gzipped, in
# share/man/man1/. A Windows build installs its transpose.exe (component "program") and the
# README (component "documentation") at the top of the prefix, as a folder to unpack anywhere.
#
# CPack writes two packages from a Linux build:
# - DEB, transpose_VERSION_amd64.deb, from this build's own install and its "debian" component;
# - ZIP, transpose-VERSION-windows.zip, from the install of the two Windows builds named by
#   TRANSPOSE_WINDOWS_X86_BUILD and TRANSPOSE_WINDOWS_X64_BUILD (the package preset sets them).
#   A CMake build tree targets one system, so the archive cannot come from this build's own
#   install; CPack can install other build trees into a package instead, each into a folder of
#   its own (CPACK_INSTALL_CMAKE_PROJECTS). cmake/cpack_per_generator.cmake chooses them.

include(GNUInstallDirs)

if(WIN32)
  install(TARGETS transpose RUNTIME DESTINATION . COMPONENT program)
  install(FILES README.md DESTINATION . COMPONENT documentation)
  return()
endif()

install(TARGETS transpose RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# A stripped install (--strip, and CPack's) also drops the compilers' version notes, as
# Debian's own packages do.
install(CODE "
  if(CMAKE_INSTALL_DO_STRIP)
    execute_process(COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment
      \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/transpose\"
      COMMAND_ERROR_IS_FATAL ANY)
  endif()")
# The program is linked statically on purpose (see TRANSPOSE_STATIC_LINK): the Debian package
# tells lintian so. Only the package installs this.
install(FILES ${PROJECT_SOURCE_DIR}/cmake/lintian-overrides RENAME transpose
  DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/lintian/overrides
  COMPONENT debian EXCLUDE_FROM_ALL)

# The page's title line names the version it describes; it must be this one.
file(STRINGS ${PROJECT_SOURCE_DIR}/doc/transpose.1 page_title REGEX "^\\.TH ")
if(NOT page_title MATCHES "\"transpose ${PROJECT_VERSION}\"")
  message(FATAL_ERROR "doc/transpose.1 does not describe transpose ${PROJECT_VERSION}: ${page_title}")
endif()

# Debian installs manual pages compressed, and without a time stamp (-n), so that the same page
# gives the same package.
find_program(TRANSPOSE_GZIP gzip REQUIRED)
set(manual_page ${PROJECT_BINARY_DIR}/transpose.1)
add_custom_command(OUTPUT ${manual_page}.gz
  COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/doc/transpose.1 ${manual_page}
  COMMAND ${TRANSPOSE_GZIP} -9nf ${manual_page}
  DEPENDS ${PROJECT_SOURCE_DIR}/doc/transpose.1
  COMMENT "Compressing the manual page"
  VERBATIM)
add_custom_target(transpose_manual_page ALL DEPENDS ${manual_page}.gz)
install(FILES ${manual_page}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

set(TRANSPOSE_WINDOWS_X86_BUILD "" CACHE PATH "A 32-bit Windows build tree, for the ZIP package")
set(TRANSPOSE_WINDOWS_X64_BUILD "" CACHE PATH "A 64-bit Windows build tree, for the ZIP package")

set(CPACK_PACKAGE_NAME transpose)
set(CPACK_PACKAGE_VENDOR "transpose maintainers")
set(CPACK_PACKAGE_CONTACT "transpose maintainers <transpose@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "prints a random square matrix and its transpose")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
  "transpose is a small interactive console program for a matrix exercise.\n"
  "It asks for the size n of a square matrix (in Czech, without diacritics),\n"
  "fills an n x n matrix with random whole numbers from 1 to 50, prints it,\n"
  "transposes it in place and prints it again, waiting for a line after each\n"
  "printout.")
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)
if(TRANSPOSE_WINDOWS_X86_BUILD AND TRANSPOSE_WINDOWS_X64_BUILD)
  list(APPEND CPACK_GENERATOR ZIP)
  # What the ZIP package installs, as CPACK_INSTALL_CMAKE_PROJECTS takes it: build tree,
  # project, component, folder in the package.
  set(CPACK_TRANSPOSE_WINDOWS_PROJECTS
    ${TRANSPOSE_WINDOWS_X86_BUILD} transpose program /x86
    ${TRANSPOSE_WINDOWS_X64_BUILD} transpose program /x64
    ${TRANSPOSE_WINDOWS_X64_BUILD} transpose documentation /)
endif()
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_SOURCE_DIR}/cmake/cpack_per_generator.cmake)

# What the DEB package installs: this build's install, and the "debian" component, which a
# plain install leaves out.
set(CPACK_TRANSPOSE_DEBIAN_PROJECTS
  ${PROJECT_BINARY_DIR} transpose ALL /
  ${PROJECT_BINARY_DIR} transpose debian /)
# No Depends: the program is linked statically (TRANSPOSE_STATIC_LINK, on in the package
# preset) and needs no other package.
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION math)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)

include(CPack)
