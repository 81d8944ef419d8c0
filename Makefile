# Shortcuts over the CMake presets. CI sets CI=true and so builds with warnings as errors.
PRESET := $(if $(CI),ci,default)

.PHONY: run test sanitize fuzz

# Builds the program and starts it.
run:
	cmake --preset $(PRESET)
	cmake --build --preset $(PRESET) --target transpose
	./build/$(PRESET)/transpose

# Builds everything and runs every test.
test:
	cmake --workflow --preset $(PRESET)

# Builds everything with clang under AddressSanitizer and UBSan and runs every test on it.
sanitize:
	cmake --workflow --preset sanitize

# Builds the fuzz targets and runs each for FUZZ_SECONDS from the committed seed corpus.
FUZZ_SECONDS ?= 60
fuzz:
	cmake --preset fuzz
	cmake --build --preset fuzz
	fuzz/run $(FUZZ_SECONDS)
