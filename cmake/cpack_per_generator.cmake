# Read by cpack once for each generator (CPACK_PROJECT_CONFIG_FILE in cmake/packaging.cmake):
# what each package installs. The TGZ package holds this build's "archive" component, under
# each name of the processor. The ZIP package holds the two Windows builds instead of this
# build: each one's transpose.exe in a folder of its own, and the README once, at the top.
if(CPACK_GENERATOR STREQUAL "DEB")
  set(CPACK_INSTALL_CMAKE_PROJECTS "${CPACK_TRANSPOSE_DEBIAN_PROJECTS}")
elseif(CPACK_GENERATOR STREQUAL "TGZ")
  # An archive for each of the processor's names: cpack writes the first, and
  # cmake/normalise_packages.cmake the others (CPACK_TRANSPOSE_MORE_ARCHIVES), which cpack's
  # generators cannot write from one install.
  set(archives "")
  foreach(processor IN LISTS CPACK_TRANSPOSE_PROCESSORS)
    list(APPEND archives "${CPACK_PACKAGE_NAME}-${CPACK_PACKAGE_VERSION}-linux-${processor}")
  endforeach()
  list(POP_FRONT archives CPACK_PACKAGE_FILE_NAME)
  set(CPACK_TRANSPOSE_MORE_ARCHIVES "${archives}")
  set(CPACK_INSTALL_CMAKE_PROJECTS "${CPACK_TRANSPOSE_ARCHIVE_PROJECTS}")
elseif(CPACK_GENERATOR STREQUAL "ZIP")
  set(CPACK_PACKAGE_FILE_NAME "${CPACK_PACKAGE_NAME}-${CPACK_PACKAGE_VERSION}-windows")
  set(CPACK_INSTALL_CMAKE_PROJECTS "${CPACK_TRANSPOSE_WINDOWS_PROJECTS}")
endif()

# The time of every file in the packages, unless the environment sets one: the source's date
# (cmake/source_date.cmake), so that one source gives the same packages. The strip of each
# Windows program, as it is packed, writes that time into the program's header too.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
  set(ENV{SOURCE_DATE_EPOCH} ${CPACK_TRANSPOSE_SOURCE_DATE_EPOCH})
endif()
