# Pictoreel developer entry points. `make run` and `make test` each work as the
# single command on a fresh Debian 12 machine: they install what is missing first.
#
#   make deps     install the Debian packages (quiet when all are present)
#   make build    configure build/ if needed and compile
#   make run      build and start the viewer (ARGS="--folder DIR" passes arguments)
#   make test     build (warnings as errors) and run the tests, then the threaded ones
#                 under ThreadSanitizer and all of them under AddressSanitizer and
#                 UndefinedBehaviorSanitizer
#   make test-sanitize   only the last step: the whole suite under ASan + UBSan, and the
#                 viewer's ways out with a viewer built with them
#   make fuzz     build the libFuzzer targets and run each FUZZ_SECONDS (default 60)
#   make bench    build and run the benchmarks
#   make docs     the reference of the control (Doxygen) in build/docs/html; fails on any
#                 warning, such as an undocumented public member
#   make format   clang-format the sources
#   make clean    remove build/, build-tsan/, build-asan/ and build-fuzz/

SHELL := /bin/bash
.SHELLFLAGS := -eu -o pipefail -c

BUILD_DIR ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_ARGS ?=
# Targets `make build` builds; empty: everything.
BUILD_TARGETS ?=
# ON or OFF sets PICTOREEL_WERROR in build/ (reconfiguring when the cache differs); empty keeps
# what the cache has. `make test` builds with ON.
WERROR ?=
ARGS ?=
VIEWER := $(BUILD_DIR)/bin/pictoreel
BENCH := $(BUILD_DIR)/bin/pictoreel_bench
XVFB_COMMAND := xvfb-run -a -s "-screen 0 1920x1080x24" $(VIEWER)
FORMAT_DIRS := src tests bench tools apps examples

.PHONY: all deps build run test test-threads test-sanitize fuzz bench docs format clean

all: build

deps:
	@bash scripts/install-deps.sh

# Configures when there is no cache, when an earlier configure failed before
# writing the build files, or when WERROR asks for another setting than the cache
# holds. The inner build gets a clean MAKEFLAGS so that it runs its own -j$(JOBS)
# instead of joining (or warning about) our job server.
WERROR_ARG := $(if $(WERROR),-DPICTOREEL_WERROR=$(WERROR))
build: deps
	@if [ ! -f "$(BUILD_DIR)/CMakeCache.txt" ] || \
	    { [ ! -f "$(BUILD_DIR)/Makefile" ] && [ ! -f "$(BUILD_DIR)/build.ninja" ]; }; then \
	  cmake -S . -B "$(BUILD_DIR)" $(CMAKE_ARGS) $(WERROR_ARG); \
	elif [ -n "$(WERROR)" ] && \
	    ! grep -qx 'PICTOREEL_WERROR:BOOL=$(WERROR)' "$(BUILD_DIR)/CMakeCache.txt"; then \
	  cmake -S . -B "$(BUILD_DIR)" $(WERROR_ARG) >/dev/null; \
	fi
	@env -u MAKEFLAGS -u MFLAGS -u MAKELEVEL cmake --build "$(BUILD_DIR)" -j$(JOBS) \
	  $(if $(BUILD_TARGETS),--target $(BUILD_TARGETS))

# The display is checked before anything is built, and only the viewer (with the sample
# pictures beside it) is built: the tests and benchmarks wait for `make test`.
run: deps
	@if [ -z "$${DISPLAY:-}" ] && [ -z "$${WAYLAND_DISPLAY:-}" ]; then \
	  echo "The viewer needs a display, and neither DISPLAY nor WAYLAND_DISPLAY is set."; \
	  echo "To run it on a virtual display, use:"; \
	  echo '  $(XVFB_COMMAND)'; \
	  exit 1; \
	fi
	@if [ -z "$${WAYLAND_DISPLAY:-}" ] && ! timeout 10 xdpyinfo >/dev/null 2>&1; then \
	  echo "The viewer needs a display, and DISPLAY=$$DISPLAY cannot be opened."; \
	  echo "To run it on a virtual display, use:"; \
	  echo '  $(XVFB_COMMAND)'; \
	  exit 1; \
	fi
	@$(MAKE) --no-print-directory build BUILD_TARGETS="pictoreel samples"
	"$(VIEWER)" $(ARGS)

# Warnings are errors here (and so in CI), whatever an earlier `make build` configured.
test: deps
	@$(MAKE) --no-print-directory build WERROR=ON
	ctest --test-dir "$(BUILD_DIR)" --output-on-failure --no-tests=error
	@$(MAKE) --no-print-directory test-threads
	@$(MAKE) --no-print-directory test-sanitize

# The tests of everything that runs on more than one thread, built and run again
# under ThreadSanitizer in a build folder of their own.
TSAN_DIR ?= build-tsan
TSAN_FILTER := LoaderTest.*:WorkerPoolTest.*:SlabTest.*:PictureMemoryTest.*:WindowThreadQueueTest.*:TimerTest.*:DeviceTest.*:TexturesTest.*:LoadPoliciesTest.*:PictureDecoder*:PhotoFormats.DecodingThreads*-PictureMemoryTest.EntriesNeverInView*
test-threads: deps
	@if [ ! -f "$(TSAN_DIR)/CMakeCache.txt" ]; then \
	  cmake -S . -B "$(TSAN_DIR)" -DPICTOREEL_SANITIZE=thread -DPICTOREEL_BENCH=OFF \
	    -DPICTOREEL_WERROR=ON >/dev/null; \
	fi
	@env -u MAKEFLAGS -u MFLAGS -u MAKELEVEL cmake --build "$(TSAN_DIR)" -j$(JOBS) --target pictoreel_tests
	@# Without address randomisation: on kernels with many random mmap bits the
	@# sanitizer cannot place its shadow memory otherwise.
	TSAN_OPTIONS="halt_on_error=1 suppressions=$(CURDIR)/tests/tsan.supp" PICTOREEL_QUIET=1 \
	  $$(command -v setarch >/dev/null && setarch "$$(uname -m)" -R true 2>/dev/null && \
	     echo setarch "$$(uname -m)" -R) \
	  "$(TSAN_DIR)/bin/pictoreel_tests" --gtest_filter='$(TSAN_FILTER)' --gtest_brief=1

# The whole suite again under AddressSanitizer (with LeakSanitizer) and
# UndefinedBehaviorSanitizer, float-to-int overflow included (GCC leaves it out of
# 'undefined'), in a build folder of its own. Any report fails the run.
ASAN_DIR ?= build-asan
SANITIZERS := address,undefined,float-cast-overflow
test-sanitize: deps
	@if [ ! -f "$(ASAN_DIR)/CMakeCache.txt" ]; then \
	  cmake -S . -B "$(ASAN_DIR)" -DPICTOREEL_SANITIZE=$(SANITIZERS) -DPICTOREEL_BENCH=OFF \
	    -DPICTOREEL_WERROR=ON >/dev/null; \
	fi
	@env -u MAKEFLAGS -u MFLAGS -u MAKELEVEL cmake --build "$(ASAN_DIR)" -j$(JOBS) \
	  --target pictoreel_tests pictoreel
	ASAN_OPTIONS="detect_leaks=1:detect_stack_use_after_return=1" \
	UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1" PICTOREEL_QUIET=1 \
	  "$(ASAN_DIR)/bin/pictoreel_tests" --gtest_brief=1
	ASAN_OPTIONS="detect_leaks=1:verify_asan_link_order=0" \
	UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1" \
	EXIT_CHECK_PRELOAD="$$(ls /usr/lib/*/dri/swrast_dri.so 2>/dev/null | head -1)" \
	  tests/e2e/exit_e2e.sh "$(ASAN_DIR)/bin/pictoreel"

# libFuzzer targets, built with clang under ASan + UBSan in build-fuzz/; each runs
# FUZZ_SECONDS from a seed corpus written at run time (see fuzz/README.md).
FUZZ_DIR ?= build-fuzz
FUZZ_SECONDS ?= 60
fuzz: deps
	@if [ ! -f "$(FUZZ_DIR)/CMakeCache.txt" ]; then \
	  CC=clang CXX=clang++ cmake -S . -B "$(FUZZ_DIR)" -DPICTOREEL_FUZZ=ON \
	    -DPICTOREEL_SANITIZE=$(SANITIZERS) -DPICTOREEL_TESTS=OFF -DPICTOREEL_BENCH=OFF >/dev/null; \
	fi
	@env -u MAKEFLAGS -u MFLAGS -u MAKELEVEL cmake --build "$(FUZZ_DIR)" -j$(JOBS) --target fuzz_targets
	@bash fuzz/run.sh "$(FUZZ_DIR)" "$(FUZZ_SECONDS)"

bench: deps build
	@if [ -x "$(BENCH)" ]; then \
	  "$(BENCH)"; \
	else \
	  echo "No benchmarks were built ($(BENCH) does not exist)."; \
	fi

# Phony: docs/ is a folder. Needs only Doxygen, not a build.
DOCS_DIR := $(BUILD_DIR)/docs
PROJECT_VERSION := $(shell sed -n 's/^project.pictoreel VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
docs:
	@bash scripts/install-deps.sh doxygen
	@rm -rf "$(DOCS_DIR)/html"
	@mkdir -p "$(DOCS_DIR)"
	PICTOREEL_DOCS_DIR="$(DOCS_DIR)" PICTOREEL_VERSION="$(PROJECT_VERSION)" doxygen docs/Doxyfile
	@echo "The reference is in $(DOCS_DIR)/html/index.html"

format:
	@if ! command -v clang-format >/dev/null 2>&1; then \
	  echo "clang-format is not installed; nothing formatted."; \
	else \
	  dirs=$$(for d in $(FORMAT_DIRS); do if [ -d "$$d" ]; then echo "$$d"; fi; done); \
	  if [ -n "$$dirs" ]; then \
	    find $$dirs -type f \( -name '*.cpp' -o -name '*.hpp' -o -name '*.h' -o -name '*.cc' \) -print0 | \
	      xargs -0 -r clang-format -i; \
	  fi; \
	fi

clean:
	rm -rf "$(BUILD_DIR)" "$(TSAN_DIR)" "$(ASAN_DIR)" "$(FUZZ_DIR)"
