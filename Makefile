# The everyday commands; CMake does the work.
BUILD ?= build

.PHONY: run test bench configure

run: configure
	cmake --build $(BUILD) --target quillmere
	./$(BUILD)/quillmere

test: configure
	cmake --build $(BUILD) --parallel
	cd $(BUILD) && ctest --output-on-failure --no-tests=error

bench: configure
	cmake --build $(BUILD) --target tree_bench
	./$(BUILD)/bench/tree_bench

configure:
	cmake -S . -B $(BUILD)
