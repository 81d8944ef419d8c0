# Shortcuts over the CMake presets. WARNINGS_AS_ERRORS=ON, as CI builds, makes every warning an
# error: make test and make take the ci preset, and every configure here is told so.
WARNINGS_AS_ERRORS ?= OFF
PRESET := $(if $(filter ON,$(WARNINGS_AS_ERRORS)),ci,default)
configure_options := -DCMAKE_COMPILE_WARNING_AS_ERROR=$(WARNINGS_AS_ERRORS)
# A failure anywhere in a pipeline fails the recipe line.
SHELL := /bin/bash
.SHELLFLAGS := -o pipefail -c
# CMake's build runs a make of its own, which takes this make's flags from the environment: a
# make below another says "Entering directory" and "Leaving directory" around each step unless
# told not to.
MAKEFLAGS += --no-print-directory
# The version, from project() in CMakeLists.txt: for the source package's name, read only there.
VERSION = $(shell sed -n 's/^project.transpose VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)

# Configures and builds each preset named in $(1), with the cache settings in $(2).
build_presets = for preset in $(1); do \
	  cmake --preset $$preset $(configure_options) $(2) && \
	  cmake --build --preset $$preset || exit 1; \
	done

# The processors that the Linux program is cross-built for, by their Debian architectures (the
# first column of cmake/linux-machines.txt), and a column of a machine's line there:
# $(call linux_machine,ARCH,COLUMN), COLUMN 4 being the emulator's name and 5 the processor
# model that the tests run on.
LINUX_MACHINES := $(shell awk '!/^\#/ && NF { print $$1 }' cmake/linux-machines.txt)
linux_machine = $(shell awk '$$1 == "$(1)" { print $$$(2) }' cmake/linux-machines.txt)

.PHONY: all run help test windows-build windows windows32 sanitize fuzz bench-build bench \
	check-budget package linux-package linux $(LINUX_MACHINES:%=linux-%) $(LINUX_MACHINES:%=linux-%-package) \
	dist test-installed package-emulated

PROGRAM_FILE := build/$(PRESET)/transpose

# Builds the program, build/$(PRESET)/transpose; the default target. It configures only a build
# folder that has not been configured from its preset yet, or whose preset changed since:
# cmake --build itself configures again when a CMake file changes, and so an up-to-date build
# costs no configure.
all: build/$(PRESET)/configured
	cmake --build --preset $(PRESET) --target transpose

# A configure from the preset, and make's record of it, which CMake never reads.
build/%/configured: CMakePresets.json
	cmake --preset $* $(configure_options)
	touch $@

# Builds the program and starts it. The build's output is shown only when the build fails, so
# that the screen holds the dialogue alone; a build with work to do says so first, in one line.
run:
	@if $(build_has_work); then echo 'building transpose...' >&2; fi
	@output=$$($(MAKE) all 2>&1) || { printf '%s\n' "$$output"; exit 1; }
	@./$(PROGRAM_FILE)

# The program's own code on Linux: its folders' sources and headers, without the tests beside
# them and the Windows layer.
program_code := $(filter-out %_test.cc platform/windows_%, \
	$(wildcard $(foreach folder,app console matrix platform,$(folder)/*.cc $(folder)/*.h)))
# Whether the build has work, as make run tells it: the build folder is not configured from its
# preset, or the program is missing or older than a file of its code. The build itself decides
# what it does; this decides only that line.
build_has_work = [[ CMakePresets.json -nt build/$(PRESET)/configured || ! -e $(PROGRAM_FILE) || \
	  -n $$(find $(program_code) -newer $(PROGRAM_FILE)) ]]

# Lists the targets, one line each.
help:
	@printf '%-23s%s\n' \
	  all 'builds the program, build/default/transpose (the default target: plain make)' \
	  run 'builds the program quietly and starts it' \
	  test 'builds the Linux program and its tests and runs them; the other builds and checks' \
	  '' 'run in windows, windows32, linux, test-installed, check-budget, sanitize, fuzz' \
	  windows-build 'builds transpose.exe for 32- and 64-bit Windows (build/windows-x86, -x64)' \
	  windows 'windows-build, then the end-to-end tests on the 64-bit program under Wine' \
	  windows32 'the same end-to-end tests on the 32-bit program, under emulated 32-bit Wine' \
	  sanitize 'builds everything with AddressSanitizer and UBSan and runs every test' \
	  fuzz 'builds the fuzz targets and runs each for FUZZ_SECONDS (60)' \
	  bench-build 'builds the benchmarks (needs libbenchmark-dev)' \
	  bench 'runs the benchmarks and the whole-run measurement (see bench/README.md)' \
	  check-budget 'fails when a whole run is over its budget of instructions, heap or memory' \
	  COMPILER=clang 'with bench-build, bench or check-budget: built by clang, not GCC' \
	  package 'writes the amd64 .deb and archive and the Windows zip into build/packages' \
	  linux-ARCH-package 'cross-builds the program for ARCH and writes its .deb and archive' \
	  '' "into build/packages; ARCH: $(LINUX_MACHINES)" \
	  linux-ARCH 'linux-ARCH-package, then the end-to-end tests on it under user-mode emulation' \
	  linux-package 'linux-ARCH-package for every ARCH' \
	  linux 'linux-ARCH for every ARCH' \
	  package-emulated 'the end-to-end tests on the amd64 program of package (or PROGRAM) on' \
	  '' 'the oldest x86-64 processor, under qemu' \
	  dist 'writes the source package, build/packages/transpose-VERSION.tar.gz (git archive)' \
	  test-installed 'the end-to-end tests on an installed program: PROGRAM=/usr/bin/transpose' \
	  help 'lists these targets' \
	  WARNINGS_AS_ERRORS=ON 'with any target: warnings as errors, as CI builds'

# Builds the Linux build with its tests and runs them: unit tests, the in-process tests and the
# end-to-end tests on build/$(PRESET)/transpose. windows, windows32, linux (linux-ARCH) and
# test-installed run the end-to-end tests on the other builds; check-budget, sanitize and fuzz
# the other checks.
test:
	cmake --workflow --preset $(PRESET)

# Windows: builds transpose.exe for 32- and 64-bit Windows (build/windows-x86, build/windows-x64)
# and runs the end-to-end tests on the 64-bit one under Wine (in build/wine). windows-build only
# builds the two programs.
windows-build:
	$(call build_presets,windows-x86 windows-x64)

windows: windows-build
	$(call build_presets,wine)
	ctest --preset wine

# The same end-to-end tests on the 32-bit transpose.exe (in build/wine32), under 32-bit Wine,
# which runs here under user-mode emulation: tests/emulated_execution.sh sets that up first where
# it is missing. Emulation can stall a run, so a test that runs out of ctest's time (400 s; the
# harness's own deadline is set beyond it) runs once more; a test that fails is never repeated.
windows32:
	$(call build_presets,windows-x86 wine32)
	tests/emulated_execution.sh i386 wine32:i386
	ctest --preset wine32

# Builds everything with clang under AddressSanitizer and UBSan and runs every test on it.
sanitize:
	$(call build_presets,sanitize)
	ctest --preset sanitize

# Builds the fuzz targets and runs each for FUZZ_SECONDS from the committed seed corpus.
FUZZ_SECONDS ?= 60
fuzz:
	cmake --preset fuzz $(configure_options)
	cmake --build --preset fuzz
	fuzz/run $(FUZZ_SECONDS)

# Benchmarks (see bench/ and the README): bench-build only builds them; bench
# builds them in Release, runs the micro-benchmarks and measures whole runs against the floor,
# writing the figures into bench/README.md. COMPILER=clang, with these and check-budget, builds
# by clang (the bench-clang preset) instead of GCC.
COMPILER ?= gcc
BENCH_PRESET := $(if $(filter clang,$(COMPILER)),bench-clang,bench)
bench-build:
	$(if $(filter gcc clang,$(COMPILER)),,$(error COMPILER must be gcc or clang))
	cmake --preset $(BENCH_PRESET) $(configure_options)
	cmake --build --preset $(BENCH_PRESET)

bench: bench-build
	./build/$(BENCH_PRESET)/bench/transpose_benchmarks --benchmark_min_time=0.1
	python3 bench/run_benchmarks.py build/$(BENCH_PRESET) --figures bench/README.md

# The budget gate, which CI runs: a whole run measured against the floor as bench does, but only
# by the figures that the machine's load leaves alone (instructions, heap allocations, peak
# memory); it fails, naming the figure, when one is over budget.
check-budget: bench-build
	python3 bench/run_benchmarks.py build/$(BENCH_PRESET) --gate

# The packages, in build/packages: transpose_VERSION_amd64.deb from a Release build in
# build/package, and transpose-VERSION-windows.zip with both Windows programs. Every time in
# them is the source's date (cmake/source_date.cmake), so that one source gives the same bytes.
package: windows-build
	$(call build_presets,package)
	$(call pack,package)
	$(write_checksums)

# Writes the packages of the package preset $(1) with cpack. The builder's umask, time zone and
# locale must not reach them: cpack packs the permissions that the umask gives its files, and
# writes the zip's times in local time (strip-nondeterminism writes them again, in UTC);
# cmake/normalise_packages.cmake does the rest. Each recipe line has a shell of its own, so that
# these settings hold for this step alone.
pack = umask 022 && LC_ALL=C TZ=UTC cpack --preset $(1)

# Linux on another processor, ARCH, one of LINUX_MACHINES: linux-ARCH-package cross-compiles
# build/linux-ARCH/transpose and writes transpose_VERSION_ARCH.deb and
# transpose-VERSION-linux-MACHINE.tar.gz; linux-ARCH then runs the end-to-end tests, built once
# for this machine (in build/linux-emulated-tests), on that program under user-mode emulation,
# which tests/emulated_execution.sh sets up first where it is missing. linux-package and linux
# do so for every machine. The tests run on the machine's oldest processor model (QEMU_CPU, the
# fifth column), which the kernel's emulator takes from the environment.
$(LINUX_MACHINES:%=linux-%-package): linux-%-package:
	export TRANSPOSE_LINUX_MACHINE=$*; \
	  $(call build_presets,linux-cross) && $(call pack,linux-cross)
	$(write_checksums)

$(LINUX_MACHINES:%=linux-%): linux-%: linux-%-package
	tests/emulated_execution.sh $(call linux_machine,$*,4)
	$(call build_presets,linux-emulated-tests)
	TRANSPOSE_LINUX_MACHINE=$* QEMU_CPU=$(call linux_machine,$*,5) \
	  ctest --preset linux-emulated-tests

linux-package: $(LINUX_MACHINES:%=linux-%-package)

linux: $(LINUX_MACHINES:%=linux-%)

# The same end-to-end tests on the amd64 program of the packages (build/package/transpose, or
# PROGRAM, an installed one), started by qemu on the oldest x86-64 processor it emulates (the
# test preset names it): the program must need no more than x86-64's baseline, which this
# machine's newer processor would not show.
package-emulated:
	$(call build_presets,linux-emulated-tests)
	TRANSPOSE_LINUX_PROGRAM=$(abspath $(or $(PROGRAM),build/package/transpose)) \
	  ctest --preset package-emulated

# The source package: the committed tree (HEAD) under one folder, transpose-VERSION/, with the
# commit's time on every file and in cmake/commit_time (.gitattributes), so that one commit gives
# the same archive and its build the same packages. tar.umask, which a git configuration may
# change, gives the permissions: 0755 for folders and programs, 0644 for other files.
dist:
	mkdir -p build/packages
	git -c tar.umask=0022 archive --prefix=transpose-$(VERSION)/ \
	  -o build/packages/transpose-$(VERSION).tar.gz HEAD
	$(write_checksums)

# build/packages/SHA256SUMS: the checksum of each package there, as `sha256sum -c` reads them, in
# the byte order of their names (LC_ALL=C), where the glob would sort them by the locale.
write_checksums = cd build/packages && export LC_ALL=C && sha256sum transpose[-_]* > SHA256SUMS

# The end-to-end tests on an installed program: make test-installed PROGRAM=/usr/bin/transpose
test-installed:
	$(if $(PROGRAM),,$(error PROGRAM must name the installed transpose))
	$(call build_presets,installed,-DTRANSPOSE_INSTALLED_PROGRAM=$(abspath $(PROGRAM)))
	ctest --preset installed
