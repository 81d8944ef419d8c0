# Shortcuts over the CMake presets. CI sets CI=true and so builds with warnings as errors.
PRESET := $(if $(CI),ci,default)

# Configures and builds each preset named in $(1), with the cache settings in $(2).
build_presets = for preset in $(1); do \
	  cmake --preset $$preset $(2) && \
	  cmake --build --preset $$preset || exit 1; \
	done

.PHONY: all run help test windows-build windows windows32 sanitize fuzz bench-build bench \
	check-budget package test-installed

# Builds the program, build/$(PRESET)/transpose; the default target.
all:
	cmake --preset $(PRESET)
	cmake --build --preset $(PRESET) --target transpose

# Builds the program and starts it. The build's output is shown only when the build fails, so
# that the screen holds the dialogue alone.
run:
	@output=$$($(MAKE) --no-print-directory all 2>&1) || { printf '%s\n' "$$output"; exit 1; }
	@./build/$(PRESET)/transpose

# Lists the targets, one line each.
help:
	@printf '%-16s%s\n' \
	  all 'builds the program, build/default/transpose (the default target: plain make)' \
	  run 'builds the program quietly and starts it' \
	  test 'builds everything and runs every test' \
	  windows-build 'builds transpose.exe for 32- and 64-bit Windows (build/windows-x86, -x64)' \
	  windows 'windows-build, then the end-to-end tests on the 64-bit program under Wine' \
	  windows32 'the same end-to-end tests on the 32-bit program, under emulated 32-bit Wine' \
	  sanitize 'builds everything with AddressSanitizer and UBSan and runs every test' \
	  fuzz 'builds the fuzz targets and runs each for FUZZ_SECONDS (60)' \
	  bench-build 'builds the benchmarks (needs libbenchmark-dev)' \
	  bench 'runs the benchmarks and the whole-run measurement (see bench/README.md)' \
	  check-budget 'fails when a whole run is over its budget of instructions, heap or memory' \
	  package 'writes the .deb and the Windows zip into build/packages' \
	  test-installed 'the end-to-end tests on an installed program: PROGRAM=/usr/bin/transpose' \
	  help 'lists these targets' \
	  CI=true 'with any target: warnings as errors, as CI builds'

# Builds everything and runs every test.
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
# which runs here under user-mode emulation: tests/win32_execution.sh sets that up first where
# it is missing. Emulation can stall a run, so a test that runs out of ctest's time (400 s; the
# harness's own deadline is set beyond it) runs once more; a test that fails is never repeated.
windows32:
	$(call build_presets,windows-x86 wine32)
	tests/win32_execution.sh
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
# builds them in Release, runs the micro-benchmarks and measures whole runs against the floor.
bench-build:
	cmake --preset bench
	cmake --build --preset bench

bench: bench-build
	./build/bench/bench/transpose_benchmarks --benchmark_min_time=0.1
	python3 bench/run_benchmarks.py build/bench

# The budget gate, which CI runs: a whole run measured against the floor as bench does, but only
# by the figures that the machine's load leaves alone (instructions, heap allocations, peak
# memory); it fails, naming the figure, when one is over budget.
check-budget: bench-build
	python3 bench/run_benchmarks.py build/bench --gate

# The packages, in build/packages: transpose_VERSION_amd64.deb from a Release build in
# build/package, and transpose-VERSION-windows.zip with both Windows programs.
package: windows-build
	$(call build_presets,package)
	cpack --preset package

# The end-to-end tests on an installed program: make test-installed PROGRAM=/usr/bin/transpose
test-installed:
	$(if $(PROGRAM),,$(error PROGRAM must name the installed transpose))
	$(call build_presets,installed,-DTRANSPOSE_INSTALLED_PROGRAM=$(abspath $(PROGRAM)))
	ctest --preset installed
