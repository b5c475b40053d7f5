# The everyday commands; CMake does the work.
BUILD ?= build

.PHONY: run test configure

run: configure
	cmake --build $(BUILD) --target quillmere
	./$(BUILD)/quillmere

test: configure
	cmake --build $(BUILD) --parallel
	cd $(BUILD) && ctest --output-on-failure --no-tests=error

configure:
	cmake -S . -B $(BUILD)
