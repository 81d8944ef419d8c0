# Shortcuts over the CMake presets. CI sets CI=true and so builds with warnings as errors.
PRESET := $(if $(CI),ci,default)

.PHONY: run test

# Builds the program and starts it.
run:
	cmake --preset $(PRESET)
	cmake --build --preset $(PRESET) --target transpose
	./build/$(PRESET)/transpose

# Builds everything and runs every test.
test:
	cmake --workflow --preset $(PRESET)

# Benchmarks (see bench/ and the README): bench-build only builds them, as CI does; bench
# builds them in Release, runs the micro-benchmarks and measures whole runs against the floor.
.PHONY: bench-build bench

bench-build:
	cmake --preset bench $(if $(CI),-DCMAKE_COMPILE_WARNING_AS_ERROR=ON)
	cmake --build --preset bench

bench: bench-build
	./build/bench/bench/transpose_benchmarks --benchmark_min_time=0.1
	python3 bench/run_benchmarks.py build/bench
