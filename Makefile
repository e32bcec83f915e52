# The whole set-up of a fresh Debian 12 machine: `make run` or `make test`.
BUILD ?= build
SANITIZE_BUILD ?= build-sanitize
JOBS ?= $(shell nproc)
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 60
WINDOWS_BUILD ?= build-windows

.PHONY: all deps configure build run test test-sanitize format-check format bench fuzz docs windows test-windows clean

all: build

deps:
	@bash tools/install-packages.sh

# WERROR=ON turns every compiler warning into an error (the CI build,
# .ci/run; Linux only), WERROR=OFF back; unset, the build keeps its choice.
WERROR ?=

configure: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(if $(WERROR),-DSORVANE_WERROR=$(WERROR)) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

# Builds quietly (its own lines only, the build's output in a log).
run: deps
	@bash tools/run.sh $(BUILD) $(JOBS)

# A failed test of the label x_display runs once more, and fails the run if
# it fails again: the tests that drive the real programs in an X server of
# their own now and then lose a window to the server (see the note in
# tools/test-sanitize.sh). Any other failed test fails the run at once.
# tools/run-tests.sh lists each rerun at the end.
test: build
	@bash tools/run-tests.sh $(BUILD) $(JOBS) 600

# The whole suite built with the address and undefined behaviour sanitizers,
# in a folder of its own.
test-sanitize: deps
	@bash tools/test-sanitize.sh $(SANITIZE_BUILD) $(JOBS)

# The sources against .clang-format (clang-format 14): format-check lists the
# files that differ and fails, and the includes that reach past their layer
# (tools/include-check.sh, which every build runs as well); format rewrites
# every tracked source.
format-check: deps
	@bash tools/format.sh check
	@bash tools/include-check.sh

format: deps
	@bash tools/format.sh apply

bench: build
	@bash tools/run-benchmarks.sh $(BUILD)

# The README's pictures in docs/, drawn by the program itself on the sample
# library (tools/window_screenshot), at the usual scale and at twice it (@2x).
docs: configure
	@cmake --build $(BUILD) -j $(JOBS) --target window_screenshot sample_library
	@QT_QPA_PLATFORM=offscreen $(BUILD)/bin/window_screenshot docs '' $(BUILD)/sample/talvena.dat
	@QT_QPA_PLATFORM=offscreen QT_SCALE_FACTOR=2 $(BUILD)/bin/window_screenshot docs @2x $(BUILD)/sample/talvena.dat

# Each fuzz target for FUZZ_SECONDS, built with clang in FUZZ_BUILD.
fuzz: deps
	@bash tools/run-fuzz.sh $(FUZZ_BUILD) $(FUZZ_SECONDS)

# The Windows programs, cross-built with MinGW-w64 into $(WINDOWS_BUILD)/bin;
# the dependencies are built once into ~/.cache/sorvane-windows.
windows:
	@bash tools/windows/build.sh $(WINDOWS_BUILD) $(BUILD) $(JOBS)

# The Windows build's tests under wine, and the end-to-end run of the tool
# in a wine prefix of its own.
test-windows: windows
	@bash tools/windows/test.sh $(WINDOWS_BUILD) $(BUILD) $(JOBS)

clean:
	rm -rf $(BUILD) $(SANITIZE_BUILD) $(FUZZ_BUILD) $(WINDOWS_BUILD)
