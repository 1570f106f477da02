# Two entry points over CMake's presets: `make run` builds the calculator
# alone (no test library needed) and starts it; `make test` builds everything
# and runs every test.
MAKEFLAGS += --no-print-directory
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
RUN_LOG := build/release-build.log

.PHONY: all run test bench clean

all:
	cmake --preset default >/dev/null
	cmake --build --preset default -j $(JOBS)

# The build speaks only when it fails, so that once it is built the screen
# shows nothing but the calculator.
run:
	@mkdir -p build
	@{ cmake --preset release && cmake --build --preset release -j $(JOBS); } >$(RUN_LOG) 2>&1 \
	  || { cat $(RUN_LOG); exit 1; }
	@exec ./build/release/polloss

test: all
	ctest --preset default -j $(JOBS)

# A benchmark, not a test: figures depend on the machine and its load.
bench:
	JOBS=$(JOBS) bash bench/run.sh

clean:
	rm -rf build
