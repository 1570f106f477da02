# Two entry points over CMake's presets: `make run` builds the calculator
# alone (no test library needed) and starts it; `make test` builds everything
# and runs every test. `make install` installs both programs, their man
# pages and the library under PREFIX, staged under DESTDIR when that is set;
# `make deb` builds the Debian packages. Each first installs the Debian
# packages it needs that are missing (.ci/packages), and says so; it says
# nothing when none is.
MAKEFLAGS += --no-print-directory
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
RUN_LOG := build/release-build.log
PREFIX ?= /usr/local
DESTDIR ?=
PACKAGES := bash .ci/install-packages

.PHONY: all run test web bench fuzz install deb clean

all:
	@$(PACKAGES) run test
	cmake --preset default >/dev/null
	cmake --build --preset default -j $(JOBS)

# The build says one line while it first builds and speaks again only when it
# fails, so that once it is built the screen shows nothing but the calculator.
run:
	@$(PACKAGES) run
	@mkdir -p build
	@[ -x build/release/polloss ] || echo "building polloss (first time only)…"
	@{ cmake --preset release && cmake --build --preset release -j $(JOBS); } >$(RUN_LOG) 2>&1 \
	  || { cat $(RUN_LOG); exit 1; }
	@exec ./build/release/polloss

# ctest shows nothing of a skipped test: the web tests' note says what they
# missed. Every line fits 80 columns, the command's echo too.
WEB_SKIP_NOTE := build/default/web-tests-skipped.txt
test: all
	@echo "ctest --preset default -j $(JOBS)"
	@ctest --preset default -j $(JOBS); status=$$?; cat $(WEB_SKIP_NOTE) 2>/dev/null; exit $$status

# The web calculator, a static site in build/web/ (needs Debian's emscripten).
web:
	@$(PACKAGES) web
	@JOBS=$(JOBS) bash web/build.sh

# A benchmark, not a test: figures depend on the machine and its load.
bench:
	@$(PACKAGES) run bench
	@echo "bench: building the bench preset (the first time as long as make run's), then measuring…"
	@JOBS=$(JOBS) bash bench/run.sh

# Each libFuzzer target for FUZZ_SECONDS, one after the other. New inputs
# collect in build/fuzz/corpus; the seeds in fuzz/corpus are only read.
FUZZ_SECONDS ?= 60
FUZZ_TARGETS := $(patsubst fuzz/%_fuzz.cpp,%,$(wildcard fuzz/*_fuzz.cpp))
fuzz:
	@$(PACKAGES) run fuzz
	cmake --preset fuzz >/dev/null
	cmake --build --preset fuzz -j $(JOBS)
	@set -e; for t in $(FUZZ_TARGETS); do \
	  echo "== fuzz $$t ($(FUZZ_SECONDS) s)"; \
	  mkdir -p build/fuzz/corpus/$$t build/fuzz/artifacts; \
	  ./build/fuzz/fuzz/$${t}_fuzz -max_total_time=$(FUZZ_SECONDS) -timeout=1 \
	    -dict=fuzz/polloss.dict -artifact_prefix=build/fuzz/artifacts/$$t- -print_final_stats=1 \
	    build/fuzz/corpus/$$t fuzz/corpus/$$t >build/fuzz/$$t.log 2>&1 \
	    || { tail -n 60 build/fuzz/$$t.log; exit 1; }; \
	  grep -E 'DONE|^stat::(number_of_executed_units|average_exec_per_sec|peak_rss_mb)' build/fuzz/$$t.log; \
	done

install:
	@$(PACKAGES) run
	cmake --preset release "-DCMAKE_INSTALL_PREFIX=$(PREFIX)" >/dev/null
	cmake --build --preset release -j $(JOBS)
	DESTDIR="$(DESTDIR)" cmake --install build/release

# The Debian packages, into build/deb/ (debian/build.sh).
deb:
	@$(PACKAGES) deb
	@JOBS=$(JOBS) bash debian/build.sh

clean:
	rm -rf build
