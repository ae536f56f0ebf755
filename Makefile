# Two commands on a fresh Debian 12 machine:
#   make run    installs what is missing, builds the game alone, starts it
#   make test   the same set-up, builds the game and the tests, then runs the whole test suite
#   make bench  builds the benchmarks and runs them, then the whole-process figures (bench/process)
BUILD ?= build
# No "Entering/Leaving directory" lines from this make or the ones CMake's build runs under it.
MAKEFLAGS += --no-print-directory
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?= -DCMAKE_BUILD_TYPE=RelWithDebInfo

.PHONY: all deps configure build build-all run test bench clean

all: build-all

deps:
	@sh scripts/install-deps.sh

configure: deps
	@cmake -S . -B $(BUILD) $(CMAKE_FLAGS) > $(BUILD).configure.log 2>&1 || (cat $(BUILD).configure.log; exit 1)

build: configure
	@cmake --build $(BUILD) -j $(JOBS) --target skyway

build-all: configure
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	./$(BUILD)/skyway $(ARGS)

test: build-all
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS) --timeout 900

bench: configure
	@cmake --build $(BUILD) -j $(JOBS) --target benchmarks skyway
	@for b in $(BUILD)/bench/*/*_bench; do echo "== $$b"; $$b; done
	@echo "== whole-process figures (bench/process)"; python3 bench/process/process_bench.py --build $(BUILD)

clean:
	rm -rf $(BUILD) $(BUILD).configure.log
