# The everyday commands; CMake does the work.
BUILD ?= build
FUZZ_SECONDS ?= 60
JOBS ?= $(shell nproc)
PREFIX ?= /usr/local

.PHONY: run test web serve sanitize bench fuzz install package dist configure

# Runs a command without its chatter, which is shown only if the command fails.
quietly = out=$$($(1) 2>&1) || { printf '%s\n' "$$out"; exit 1; }

# Each command first installs what it needs and this machine lacks (tools/prerequisites.sh).
prerequisites = tools/prerequisites.sh $(1)

# The dialogue on a clean screen: one line of progress the first time, on standard error
# so that it never mixes with the dialogue, then nothing.
run:
	@$(call prerequisites,run)
	@[ -f $(BUILD)/quillmere ] || echo "Building quillmere..." >&2
	@$(MAKE) --no-print-directory configure
	@$(call quietly,cmake --build $(BUILD) --target quillmere)
	@./$(BUILD)/quillmere

# The build is shown only if it fails; then each test as it ends, what failed, and why
# any test was skipped.
test:
	@$(call prerequisites,test)
	@$(MAKE) --no-print-directory configure
	@echo "Building quillmere and its tests..."
	@$(call quietly,cmake --build $(BUILD) --parallel)
	@cd $(BUILD) && status=0 && \
	  { ctest --output-on-failure --no-tests=error --parallel $(JOBS) --progress --output-junit ctest.xml || \
	    status=$$?; } && python3 $(CURDIR)/tests/skipped.py ctest.xml && exit $$status

# The program as WebAssembly and its page, in $(BUILD)/web: node web/cli.mjs runs it.
web:
	@$(call prerequisites,web)
	@$(MAKE) --no-print-directory configure
	@$(call quietly,cmake --build $(BUILD) --target web)
	@echo "Built $(BUILD)/web: index.html, quillmere.html and quillmere.wasm"

# The page on this machine only; any static file server will do as well.
PORT ?= 8000
serve:
	@$(call prerequisites,serve)
	@$(MAKE) --no-print-directory web
	@echo "Quillmere is at http://127.0.0.1:$(PORT)/ (Ctrl-C stops the server)"
	@python3 -m http.server $(PORT) --bind 127.0.0.1 --directory $(BUILD)/web

# The whole suite again, everything built with AddressSanitizer and UBSan.
sanitize:
	@$(call prerequisites,sanitize)
	@$(MAKE) --no-print-directory test BUILD=build-sanitize CMAKE_FLAGS="$(CMAKE_FLAGS) -DQUILLMERE_SANITIZE=ON"

bench:
	@$(call prerequisites,bench)
	@$(MAKE) --no-print-directory configure
	@$(call quietly,cmake --build $(BUILD) --target tree_bench)
	./$(BUILD)/bench/tree_bench

install:
	@$(call prerequisites,install)
	@$(MAKE) --no-print-directory configure
	cmake --build $(BUILD) --target quillmere documents
	cmake --install $(BUILD) --prefix $(PREFIX)

package:
	@$(call prerequisites,package)
	@$(MAKE) --no-print-directory configure
	cmake --build $(BUILD) --target quillmere documents
	cd $(BUILD) && umask 022 && cpack -G DEB

# Everything that runs without a compiler, and the source, in $(BUILD)/dist.
dist:
	@$(call prerequisites,dist)
	@$(MAKE) --no-print-directory web
	@$(call quietly,cmake --build $(BUILD) --target dist)
	@cd $(BUILD)/dist && wc -c * | sed '$$d'

fuzz:
	@$(call prerequisites,fuzz)
	fuzz/run.sh $(FUZZ_SECONDS)

configure:
	@$(call quietly,cmake -S . -B $(BUILD) $(CMAKE_FLAGS))
