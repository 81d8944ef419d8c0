# Shortcuts over the CMake presets. CI sets CI=true and so builds with warnings as errors.
PRESET := $(if $(CI),ci,default)

# Configures and builds each preset named in $(1), with the cache settings in $(2).
build_presets = for preset in $(1); do \
	  cmake --preset $$preset -DCMAKE_COMPILE_WARNING_AS_ERROR=$(if $(CI),ON,OFF) $(2) && \
	  cmake --build --preset $$preset || exit 1; \
	done

.PHONY: run test windows-build windows windows32 sanitize fuzz bench-build bench package test-installed

# Builds the program and starts it.
run:
	cmake --preset $(PRESET)
	cmake --build --preset $(PRESET) --target transpose
	./build/$(PRESET)/transpose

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

# Benchmarks (see bench/ and the README): bench-build only builds them, as CI does; bench
# builds them in Release, runs the micro-benchmarks and measures whole runs against the floor.
bench-build:
	cmake --preset bench $(if $(CI),-DCMAKE_COMPILE_WARNING_AS_ERROR=ON)
	cmake --build --preset bench

bench: bench-build
	./build/bench/bench/transpose_benchmarks --benchmark_min_time=0.1
	python3 bench/run_benchmarks.py build/bench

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
