# The everyday commands; CMake does the work.
BUILD ?= build
FUZZ_SECONDS ?= 60
JOBS ?= $(shell nproc)
PREFIX ?= /usr/local

.PHONY: run test web sanitize bench fuzz install package configure

run: configure
	cmake --build $(BUILD) --target quillmere
	./$(BUILD)/quillmere

test: configure
	cmake --build $(BUILD) --parallel
	cd $(BUILD) && ctest --output-on-failure --no-tests=error --parallel $(JOBS)

# The program as WebAssembly, in $(BUILD)/web: node web/cli.mjs runs it.
web: configure
	cmake --build $(BUILD) --target web

# The whole suite again, everything built with AddressSanitizer and UBSan.
sanitize:
	$(MAKE) test BUILD=build-sanitize CMAKE_FLAGS=-DQUILLMERE_SANITIZE=ON

bench: configure
	cmake --build $(BUILD) --target tree_bench
	./$(BUILD)/bench/tree_bench

install: configure
	cmake --build $(BUILD) --target quillmere
	cmake --install $(BUILD) --prefix $(PREFIX)

package: configure
	cmake --build $(BUILD) --target quillmere
	cd $(BUILD) && cpack -G DEB

fuzz:
	fuzz/run.sh $(FUZZ_SECONDS)

configure:
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS)
