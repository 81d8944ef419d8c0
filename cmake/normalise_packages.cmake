# Run by cpack after it writes the packages of each generator (CPACK_POST_BUILD_SCRIPTS in
# cmake/packaging.cmake), on each package (CPACK_PACKAGE_FILES), before cpack copies it out:
# what cpack leaves to the builder's machine becomes the same for every builder. The builder's
# umask and time zone are not among it: the make targets run cpack with umask 022 and TZ=UTC.
# - A .deb: its Installed-Size counted from the files' sizes, as dpkg-gencontrol counts it,
#   where cpack also adds each directory's size on the file system; dpkg-deb then packs it
#   again, its members owned by root and dated SOURCE_DATE_EPOCH.
# - A .zip: strip-nondeterminism puts its entries in the order of their names, removes the
#   builder's uid and gid, and sets each entry's time (in UTC) and permissions (0755 or 0644).
# - A .tar.gz: GNU tar packs it again, its entries in the order of their names and owned by
#   root (0/0), where cpack records the builder's uid and gid; and packs it under each further
#   name of the processor, where it has more than one.

# The time of every file in the packages (cmake/cpack_per_generator.cmake sets it).
set(time $ENV{SOURCE_DATE_EPOCH})
set(scratch ${CPACK_TOPLEVEL_DIRECTORY}/normalise)

# The Installed-Size of the unpacked .deb in tree: each file's size in KiB, rounded up, and 1 for
# each directory, without the control files in DEBIAN/.
function(transpose_installed_size tree result)
  file(GLOB_RECURSE entries LIST_DIRECTORIES true RELATIVE ${tree} ${tree}/*)
  set(kib 0)
  foreach(entry IN LISTS entries)
    if(entry MATCHES "^DEBIAN(/|$)")
      continue()
    elseif(IS_DIRECTORY ${tree}/${entry})
      math(EXPR kib "${kib} + 1")
    else()
      file(SIZE ${tree}/${entry} size)
      math(EXPR kib "${kib} + (${size} + 1023) / 1024")
    endif()
  endforeach()
  set(${result} ${kib} PARENT_SCOPE)
endfunction()

function(transpose_normalise_deb package)
  find_program(TRANSPOSE_DPKG_DEB dpkg-deb REQUIRED)
  set(tree ${scratch}/deb)
  file(REMOVE_RECURSE ${tree})
  file(MAKE_DIRECTORY ${scratch})
  execute_process(COMMAND ${TRANSPOSE_DPKG_DEB} --raw-extract ${package} ${tree}
    COMMAND_ERROR_IS_FATAL ANY)
  transpose_installed_size(${tree} kib)
  file(READ ${tree}/DEBIAN/control control)
  string(REGEX REPLACE "\nInstalled-Size: [0-9]+\n" "\nInstalled-Size: ${kib}\n" control
    "${control}")
  file(WRITE ${tree}/DEBIAN/control "${control}")
  # gzip, as cpack compresses: dpkg-deb's xz compresses in as many threads as the machine has
  # cores, and its bytes differ with their number.
  execute_process(
    COMMAND ${TRANSPOSE_DPKG_DEB} --root-owner-group -Zgzip --build ${tree} ${package}
    OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
  file(REMOVE_RECURSE ${tree})
endfunction()

function(transpose_normalise_zip package)
  find_program(TRANSPOSE_STRIP_NONDETERMINISM strip-nondeterminism REQUIRED)
  execute_process(
    COMMAND ${TRANSPOSE_STRIP_NONDETERMINISM} --type zip --timestamp ${time} ${package}
    COMMAND_ERROR_IS_FATAL ANY)
endfunction()

# Packs the folder `top` of `tree` into the .tar.gz `package`.
function(transpose_pack_tar_gz tree top package)
  find_program(TRANSPOSE_TAR tar REQUIRED)
  find_program(TRANSPOSE_GZIP gzip REQUIRED)
  execute_process(
    COMMAND ${TRANSPOSE_TAR} --create --format=gnu --sort=name --owner=0 --group=0
      --numeric-owner --mtime=@${time} --directory=${tree} ${top}
    COMMAND ${TRANSPOSE_GZIP} -9n
    OUTPUT_FILE ${package} COMMAND_ERROR_IS_FATAL ANY)
endfunction()

# Packs the archive again, and its folder under each further name of the processor
# (CPACK_TRANSPOSE_MORE_ARCHIVES, from cmake/cpack_per_generator.cmake) into an archive of that
# name beside the packages.
function(transpose_normalise_tar_gz package)
  set(tree ${scratch}/tar)
  file(REMOVE_RECURSE ${tree})
  file(MAKE_DIRECTORY ${tree})
  file(ARCHIVE_EXTRACT INPUT ${package} DESTINATION ${tree})
  file(GLOB top RELATIVE ${tree} ${tree}/*)
  transpose_pack_tar_gz(${tree} ${top} ${package})
  foreach(archive IN LISTS CPACK_TRANSPOSE_MORE_ARCHIVES)
    file(RENAME ${tree}/${top} ${tree}/${archive})
    set(top ${archive})
    transpose_pack_tar_gz(${tree} ${top} ${CPACK_PACKAGE_DIRECTORY}/${archive}.tar.gz)
  endforeach()
  file(REMOVE_RECURSE ${tree})
endfunction()

foreach(package IN LISTS CPACK_PACKAGE_FILES)
  if(package MATCHES "\\.deb$")
    transpose_normalise_deb(${package})
  elseif(package MATCHES "\\.zip$")
    transpose_normalise_zip(${package})
  elseif(package MATCHES "\\.tar\\.gz$")
    transpose_normalise_tar_gz(${package})
  endif()
endforeach()
