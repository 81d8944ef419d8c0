# Installation and packages (`make package`, see the README's Install section).
#
# Every build installs the program: on Linux, `cmake --install` puts it in bin/ and its manual
# page, gzipped, in share/man/man1/. A release build (TRANSPOSE_RELEASE, the package presets)
# also writes the packages, below; the Debian package adds share/doc/transpose/. A Windows build
# installs its transpose.exe (component "program"), a README and the licence for a Windows user
# (component "documentation") at the top of the prefix, as a folder to unpack anywhere.
#
# CPack writes these packages from a Linux build:
# - DEB, transpose_VERSION_ARCH.deb (ARCH: amd64 here, the Debian architecture of a cross build
#   of cmake/linux-machines.txt), from this build's own install and its "debian" component;
# - TGZ, transpose-VERSION-linux-MACHINE.tar.gz (MACHINE as `uname -m` names the processor), the
#   program for any Linux: its "archive" component, under one folder of the package's name, and
#   the same again for each further name of the processor (cmake/normalise_packages.cmake);
# - ZIP, transpose-VERSION-windows.zip, from the install of the two Windows builds named by
#   TRANSPOSE_WINDOWS_X86_BUILD and TRANSPOSE_WINDOWS_X64_BUILD (the package preset sets them).
#   A CMake build tree targets one system, so the archive cannot come from this build's own
#   install; CPack can install other build trees into a package instead, each into a folder of
#   its own (CPACK_INSTALL_CMAKE_PROJECTS). cmake/cpack_per_generator.cmake chooses them.

include(GNUInstallDirs)
# The program's facts that the documents state, and the function that writes the documents.
include(${CMAKE_CURRENT_LIST_DIR}/program_facts.cmake)

if(WIN32)
  install(TARGETS transpose RUNTIME DESTINATION . COMPONENT program)
  # Text files with Windows' line ends, which every Windows editor shows as lines.
  transpose_configure_document(doc/README.windows.txt.in ${PROJECT_BINARY_DIR}/README.txt
    NEWLINE_STYLE CRLF)
  configure_file(${PROJECT_SOURCE_DIR}/LICENSE ${PROJECT_BINARY_DIR}/LICENSE.txt
    @ONLY NEWLINE_STYLE CRLF)
  install(FILES ${PROJECT_BINARY_DIR}/README.txt ${PROJECT_BINARY_DIR}/LICENSE.txt
    DESTINATION . COMPONENT documentation)
  return()
endif()

# Installs the program into the folder `destination`, with further arguments of install() (a
# component). A stripped install (--strip, and CPack's) also drops the compilers' version notes,
# as Debian's own packages do.
function(transpose_install_program destination)
  install(TARGETS transpose RUNTIME DESTINATION ${destination} ${ARGN})
  install(CODE "
    if(CMAKE_INSTALL_DO_STRIP)
      execute_process(COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment
        \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${destination}/transpose\"
        COMMAND_ERROR_IS_FATAL ANY)
    endif()" ${ARGN})
endfunction()

transpose_install_program(${CMAKE_INSTALL_BINDIR})

# The page's title line names the version it describes and a date. A release's page names the
# source's date (cmake/source_date.cmake, which asks git or NEWS.md). Another build knows no date
# of its source without them: its page names the date of SOURCE_DATE_EPOCH where the environment
# sets it (string(TIMESTAMP) tells that time), else none, rather than the day of the build.
if(TRANSPOSE_RELEASE)
  include(${CMAKE_CURRENT_LIST_DIR}/source_date.cmake)
elseif(DEFINED ENV{SOURCE_DATE_EPOCH})
  string(TIMESTAMP TRANSPOSE_SOURCE_DATE "%Y-%m-%d" UTC)
else()
  set(TRANSPOSE_SOURCE_DATE "")
endif()
transpose_configure_document(doc/transpose.1.in ${PROJECT_BINARY_DIR}/doc/transpose.1)

# Debian installs manual pages and changelogs compressed at the highest level, and without a
# time stamp (-n), so that the same text gives the same package. Compresses the file source
# into ${PROJECT_BINARY_DIR}/name.gz.
find_program(TRANSPOSE_GZIP gzip REQUIRED)
function(transpose_compress source name)
  set(copy ${PROJECT_BINARY_DIR}/${name})
  add_custom_command(OUTPUT ${copy}.gz
    COMMAND ${CMAKE_COMMAND} -E copy ${source} ${copy}
    COMMAND ${TRANSPOSE_GZIP} -9nf ${copy}
    DEPENDS ${source}
    COMMENT "Compressing ${name}"
    VERBATIM)
  add_custom_target(transpose_compress_${name} ALL DEPENDS ${copy}.gz)
endfunction()

transpose_compress(${PROJECT_BINARY_DIR}/doc/transpose.1 transpose.1)
install(FILES ${PROJECT_BINARY_DIR}/transpose.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# The rest is the release's: the packages, which a release build writes on Linux (Debian's, and
# the Windows zip beside it), and the documents that only they hold.
if(NOT TRANSPOSE_RELEASE OR NOT CMAKE_SYSTEM_NAME STREQUAL "Linux")
  return()
endif()

# The program is linked statically on purpose (see TRANSPOSE_STATIC_LINK): the Debian package
# tells lintian so. Only the package installs this.
install(FILES ${PROJECT_SOURCE_DIR}/cmake/lintian-overrides RENAME transpose
  DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/lintian/overrides
  COMPONENT debian EXCLUDE_FROM_ALL)

set(TRANSPOSE_WINDOWS_X86_BUILD "" CACHE PATH "A 32-bit Windows build tree, for the ZIP package")
set(TRANSPOSE_WINDOWS_X64_BUILD "" CACHE PATH "A 64-bit Windows build tree, for the ZIP package")

set(CPACK_PACKAGE_NAME transpose)
set(CPACK_PACKAGE_VENDOR "transpose maintainers")
set(CPACK_PACKAGE_CONTACT "transpose maintainers <transpose@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "prints a random square matrix and its transpose")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
  "transpose is a small interactive console program for a matrix exercise.\n"
  "It asks for the size n of a square matrix, fills an n x n matrix with\n"
  "random whole numbers from ${SmallestFill} to ${LargestFill}, prints it, transposes it in place\n"
  "and prints it again, waiting for a line after each printout.")
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB TGZ)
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
# Each package, as cpack writes it, is made the same whatever machine builds it.
set(CPACK_POST_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/normalise_packages.cmake)
# Every file's time in the packages: the source's date.
set(CPACK_TRANSPOSE_SOURCE_DATE_EPOCH ${TRANSPOSE_SOURCE_DATE_EPOCH})

# What the DEB package installs: this build's install, and the "debian" component, which a
# plain install leaves out.
set(CPACK_TRANSPOSE_DEBIAN_PROJECTS
  ${PROJECT_BINARY_DIR} transpose ALL /
  ${PROJECT_BINARY_DIR} transpose debian /)
# No Depends: the program is linked statically (TRANSPOSE_STATIC_LINK, on in the package
# preset) and needs no other package.
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# Debian's name for the machine, which CPack takes from the machine it runs on: a cross build
# takes it from its line of cmake/linux-machines.txt (cmake/linux-cross.cmake).
if(TRANSPOSE_DEBIAN_ARCHITECTURE)
  set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${TRANSPOSE_DEBIAN_ARCHITECTURE})
endif()
set(CPACK_DEBIAN_PACKAGE_SECTION math)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)

# The Debian package's documentation in share/doc/transpose/: a short README for the user, the
# licence as Debian's machine-readable copyright file and the changelog. The README's last
# paragraph names the files beside it.
set(TRANSPOSE_README_INSTALL "")
string(CONCAT TRANSPOSE_README_FILES
  "Beside this file, changelog.gz lists the changes of each version and\n"
  "copyright holds the licence (MIT).")
transpose_configure_document(doc/README.linux.in ${PROJECT_BINARY_DIR}/debian/README)

# The archive for any Linux on this processor, a folder to unpack anywhere: the program, its
# manual page, the licence and the same README, which says how to install them by hand.
transpose_install_program(. COMPONENT archive EXCLUDE_FROM_ALL)
# Named by the processor as `uname -m` prints it; a cross build may take several names from
# cmake/linux-machines.txt (armv7l and armv6l, for one program that runs on both), each of which
# names an archive of the same folder.
if(NOT TRANSPOSE_PROCESSOR_NAMES)
  set(TRANSPOSE_PROCESSOR_NAMES ${CMAKE_SYSTEM_PROCESSOR})
endif()
list(JOIN TRANSPOSE_PROCESSOR_NAMES " or " processors)
string(CONCAT TRANSPOSE_README_INSTALL
  "\nThis folder holds the program, linked statically and built for Linux on\n"
  "${processors}: it runs on any Linux distribution on that processor and\n"
  "needs nothing else. Start it from here as ./transpose, or install it and\n"
  "its manual page for all users:\n\n"
  "    sudo install -D transpose /usr/local/bin/transpose\n"
  "    sudo install -D -m 644 transpose.1 /usr/local/share/man/man1/transpose.1\n\n"
  "and remove them again with:\n\n"
  "    sudo rm /usr/local/bin/transpose /usr/local/share/man/man1/transpose.1\n")
string(CONCAT TRANSPOSE_README_FILES
  "Beside this file, transpose is the program, transpose.1 its manual page\n"
  "and LICENSE the licence (MIT).")
transpose_configure_document(doc/README.linux.in ${PROJECT_BINARY_DIR}/archive/README)
install(FILES ${PROJECT_BINARY_DIR}/archive/README ${PROJECT_BINARY_DIR}/doc/transpose.1
  ${PROJECT_SOURCE_DIR}/LICENSE
  DESTINATION . COMPONENT archive EXCLUDE_FROM_ALL)
set(CPACK_TRANSPOSE_PROCESSORS ${TRANSPOSE_PROCESSOR_NAMES})
set(CPACK_TRANSPOSE_ARCHIVE_PROJECTS ${PROJECT_BINARY_DIR} transpose archive /)

# The copyright file takes LICENSE apart: its copyright line and the licence's text, indented as
# the format wants it, with a lone full stop for each empty line.
file(READ ${PROJECT_SOURCE_DIR}/LICENSE licence)
string(REGEX MATCH "\nCopyright \\(c\\) ([^\n]+)\n\n(.*[^\n])" licence "${licence}")
set(TRANSPOSE_COPYRIGHT_HOLDERS ${CMAKE_MATCH_1})
string(REPLACE "\n\n" "\n.\n" licence_text "${CMAKE_MATCH_2}")
string(REPLACE "\n" "\n " licence_text " ${licence_text}")
set(TRANSPOSE_LICENCE_TEXT "${licence_text}")
configure_file(${PROJECT_SOURCE_DIR}/cmake/debian-copyright.in
  ${PROJECT_BINARY_DIR}/debian/copyright @ONLY)

# A native package's changelog must be in Debian's changelog format, which lintian reads: this
# version's entry of NEWS.md, indented, between a line that names the version and one that
# names the maintainer and the release date.
file(READ ${PROJECT_SOURCE_DIR}/NEWS.md news)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/NEWS.md)
string(FIND "${news}" "\n## ${PROJECT_VERSION} (" entry_start)
if(entry_start EQUAL -1)
  message(FATAL_ERROR "NEWS.md has no entry for transpose ${PROJECT_VERSION}")
endif()
string(SUBSTRING "${news}" ${entry_start} -1 entry)
# The entry's lines run up to the next heading.
string(REGEX MATCH "^\n## [^\n]*\n\n((\n|[^#\n][^\n]*\n)*)" entry "${entry}")
string(REGEX REPLACE "\n+$" "" changes "\n${CMAKE_MATCH_1}")
string(REPLACE "\n- " "\n* " changes "${changes}")
string(REGEX REPLACE "\n([^\n])" "\n  \\1" changes "${changes}")
# The release date's midnight (UTC) in the changelog's form, "Thu, 17 Dec 2026 00:00:00 +0000".
transpose_release_epoch(release_epoch)
transpose_format_epoch(${release_epoch} "%a, %d %b %Y %H:%M:%S +0000" release_time)
string(CONCAT changelog "transpose (${PROJECT_VERSION}) unstable; urgency=medium\n${changes}\n\n"
  " -- ${CPACK_PACKAGE_CONTACT}  ${release_time}\n")
file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/debian/changelog CONTENT "${changelog}" @ONLY)

transpose_compress(${PROJECT_BINARY_DIR}/debian/changelog changelog)
install(FILES ${PROJECT_BINARY_DIR}/debian/README ${PROJECT_BINARY_DIR}/debian/copyright
  ${PROJECT_BINARY_DIR}/changelog.gz
  DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT debian EXCLUDE_FROM_ALL)

# The source package is `make dist`, the committed tree from git archive. CMake adds a target
# package_source for a source configuration at CPack's usual place; elsewhere, it adds none, and
# nothing packs the build tree.
set(CPACK_SOURCE_OUTPUT_CONFIG_FILE ${PROJECT_BINARY_DIR}/CPackSourceConfig.unused.cmake)
include(CPack)
