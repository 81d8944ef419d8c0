# Shortcuts over the CMake presets. CI sets CI=true and so builds with warnings as errors.
PRESET := $(if $(CI),ci,default)
# A failure anywhere in a pipeline fails the recipe line.
SHELL := /bin/bash
.SHELLFLAGS := -o pipefail -c
# The version, from project() in CMakeLists.txt: for the source package's name.
VERSION := $(shell sed -n 's/^project.transpose VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)

# Configures and builds each preset named in $(1), with the cache settings in $(2).
build_presets = for preset in $(1); do \
	  cmake --preset $$preset $(2) && \
	  cmake --build --preset $$preset || exit 1; \
	done

.PHONY: all run help test windows-build windows windows32 sanitize fuzz bench-build bench \
	check-budget package linux-arm64-package linux-arm64 dist test-installed

# Builds the program, build/$(PRESET)/transpose; the default target.
all:
	cmake --preset $(PRESET)
	cmake --build --preset $(PRESET) --target transpose

# Builds the program and starts it. The build's output is shown only when the build fails, so
# that the screen holds the dialogue alone; a build that has work to do (a first configure, a
# compile or a link) says so in one line as it starts that work.
run:
	@output=$$($(MAKE) --no-print-directory all 2>&1 | $(say_when_building)) || \
	  { printf '%s\n' "$$output"; exit 1; }
	@./build/$(PRESET)/transpose

# Passes the build's output through, and writes "building transpose..." to standard error at
# the first line of work.
say_when_building = while IFS= read -r line; do \
	  case $$line in '-- The CXX compiler identification'* | *'Building CXX'* | *'Linking CXX'*) \
	    [[ -n $${told:-} ]] || echo 'building transpose...' >&2; told=yes ;; \
	  esac; \
	  printf '%s\n' "$$line"; \
	done

# Lists the targets, one line each.
help:
	@printf '%-21s%s\n' \
	  all 'builds the program, build/default/transpose (the default target: plain make)' \
	  run 'builds the program quietly and starts it' \
	  test 'builds the Linux program and its tests and runs them; the other builds and checks' \
	  '' 'run in windows, windows32, linux-arm64, test-installed, check-budget, sanitize, fuzz' \
	  windows-build 'builds transpose.exe for 32- and 64-bit Windows (build/windows-x86, -x64)' \
	  windows 'windows-build, then the end-to-end tests on the 64-bit program under Wine' \
	  windows32 'the same end-to-end tests on the 32-bit program, under emulated 32-bit Wine' \
	  sanitize 'builds everything with AddressSanitizer and UBSan and runs every test' \
	  fuzz 'builds the fuzz targets and runs each for FUZZ_SECONDS (60)' \
	  bench-build 'builds the benchmarks (needs libbenchmark-dev)' \
	  bench 'runs the benchmarks and the whole-run measurement (see bench/README.md)' \
	  check-budget 'fails when a whole run is over its budget of instructions, heap or memory' \
	  COMPILER=clang 'with bench-build, bench or check-budget: built by clang, not GCC' \
	  package 'writes the amd64 .deb and the Windows zip into build/packages' \
	  linux-arm64-package 'cross-builds the arm64 program and writes its .deb into build/packages' \
	  linux-arm64 'linux-arm64-package, then the end-to-end tests on it under user-mode emulation' \
	  dist 'writes the source package, build/packages/transpose-VERSION.tar.gz (git archive)' \
	  test-installed 'the end-to-end tests on an installed program: PROGRAM=/usr/bin/transpose' \
	  help 'lists these targets' \
	  CI=true 'with any target: warnings as errors, as CI builds'

# Builds the Linux build with its tests and runs them: unit tests, the in-process tests and the
# end-to-end tests on build/$(PRESET)/transpose. windows, windows32, linux-arm64 and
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
	tests/emulated_execution.sh i386
	ctest --preset wine32

# Builds everything with clang under AddressSanitizer and UBSan and runs every test on it.
sanitize:
	cmake --workflow --preset sanitize

# Builds the fuzz targets and runs each for FUZZ_SECONDS from the committed seed corpus.
FUZZ_SECONDS ?= 60
fuzz:
	cmake --preset fuzz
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
	cmake --preset $(BENCH_PRESET)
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
	cpack --preset package
	$(write_checksums)

# Linux on arm64: linux-arm64-package cross-compiles build/linux-arm64/transpose and writes
# transpose_VERSION_arm64.deb; linux-arm64 then runs the end-to-end tests, built for this
# machine (in build/linux-arm64-tests), on that program under user-mode emulation, which
# tests/emulated_execution.sh sets up first where it is missing.
linux-arm64-package:
	$(call build_presets,linux-arm64)
	cpack --preset linux-arm64
	$(write_checksums)

linux-arm64: linux-arm64-package
	tests/emulated_execution.sh aarch64
	$(call build_presets,linux-arm64-tests)
	ctest --preset linux-arm64-tests

# The source package: the committed tree (HEAD) under one folder, transpose-VERSION/, with the
# commit's time on every file, so that one commit gives the same archive.
dist:
	mkdir -p build/packages
	git archive --prefix=transpose-$(VERSION)/ -o build/packages/transpose-$(VERSION).tar.gz HEAD
	$(write_checksums)

# build/packages/SHA256SUMS: the checksum of each package there, as `sha256sum -c` reads them.
write_checksums = cd build/packages && sha256sum transpose[-_]* > SHA256SUMS

# The end-to-end tests on an installed program: make test-installed PROGRAM=/usr/bin/transpose
test-installed:
	$(if $(PROGRAM),,$(error PROGRAM must name the installed transpose))
	$(call build_presets,installed,-DTRANSPOSE_INSTALLED_PROGRAM=$(abspath $(PROGRAM)))
	ctest --preset installed
