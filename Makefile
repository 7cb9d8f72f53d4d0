# Tabulon: one entry point for a fresh machine.
#   make run    set up, build, start the application
#   make test   set up, build under the sanitizers, run every test, then
#               each fuzz target for FUZZ_SECONDS
#   make build  set up and build the optimised executables into build/bin/
#   make bench  build and run the benchmarks
#   make install  build and install both programs, the desktop entry and
#               the icon under PREFIX (/usr/local by default)

JOBS      ?= $(shell nproc)
BUILD     := build
TESTBUILD := build/sanitize
FUZZBUILD := build/fuzz
FUZZ_SECONDS ?= 5
PREFIX    ?= /usr/local

.PHONY: all bootstrap build run install test fuzz bench clean

all: build

bootstrap:
	scripts/bootstrap

build: bootstrap
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSANITIZE=OFF
	cmake --build $(BUILD) -j $(JOBS)

# The window needs a display; without one, say how to get one.
run: build
	@if [ -z "$$DISPLAY" ] && [ -z "$$WAYLAND_DISPLAY" ]; then \
	  echo "No display: DISPLAY and WAYLAND_DISPLAY are unset."; \
	  echo "Start the window on a virtual one with:  xvfb-run -a $(BUILD)/bin/tabulon"; \
	  echo "or convert without a window:              $(BUILD)/bin/xls2vcf convert --help"; \
	else \
	  $(BUILD)/bin/tabulon; \
	fi

install: build
	cmake --install $(BUILD) --prefix $(PREFIX)

test: bootstrap
	cmake -S . -B $(TESTBUILD) -DCMAKE_BUILD_TYPE=Debug -DSANITIZE=ON
	cmake --build $(TESTBUILD) -j $(JOBS)
	cd $(TESTBUILD) && ctest --output-on-failure -j $(JOBS)
	$(MAKE) fuzz

# libFuzzer needs clang; the fuzz targets get a build of their own.
fuzz: bootstrap
	CC=clang CXX=clang++ cmake -S . -B $(FUZZBUILD) -DCMAKE_BUILD_TYPE=Debug -DFUZZ=ON
	cmake --build $(FUZZBUILD) -j $(JOBS) --target fuzzers
	tests/fuzz/run-all $(FUZZBUILD)/bin $(FUZZ_SECONDS)

bench: build
	@for b in $(BUILD)/bin/bench_*; do [ -x "$$b" ] && "$$b"; done

clean:
	rm -rf $(BUILD)
