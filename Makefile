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
