# The README's two commands. Everything else is CMake.
BUILD      := build
# Where clang links libFuzzer targets, one clang build serves the sanitizer
# tests and the fuzz targets; elsewhere gcc builds the sanitizer tests alone.
SAN_BUILD  := build-san
ASAN_BUILD := build-asan
CMAKE_GEN  := -G Ninja
SAN_OPTIONS := -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZEPT_SANITIZE=ON -DZEPT_BENCH=OFF \
               -DZEPT_GENERATED_FROM=$(CURDIR)/$(BUILD)/bin

.PHONY: help play test deps sanitize-test

help:
	@echo "make play    build and run the game (build/bin/zept)"
	@echo "make test    build and run every test, then the unit, GL and audio tests"
	@echo "             under the address and undefined-behaviour sanitizers and"
	@echo "             short fuzzing runs of the file readers; tests that passed are"
	@echo "             run again only once something they read has changed"
	@echo "             (make test RETEST=1 runs them all)"

deps:
	@tools/setup-deps

$(BUILD)/build.ninja: CMakeLists.txt | deps
	@cmake -S . -B $(BUILD) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Release >/dev/null

play: deps $(BUILD)/build.ninja
	@cmake --build $(BUILD) --target zept
	@cd $(BUILD)/bin && ./zept

# The checking build's folder and test labels, in the shell variables dir and
# labels: the clang build with the fuzz targets where clang links libFuzzer,
# else the gcc one without them.
define sanitize_choose
	probe=$$(mktemp); \
	if printf 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }' \
		| clang++ -x c++ -fsanitize=fuzzer - -o $$probe >/dev/null 2>&1; then \
		dir=$(SAN_BUILD); labels='unit|gl|audio|fuzz'; configure="CC=clang CXX=clang++ cmake -DZEPT_FUZZ=ON"; \
	else \
		dir=$(ASAN_BUILD); labels='unit|gl|audio'; configure=cmake; \
		echo "make test: clang with libFuzzer not found; gcc builds the sanitizer tests and the fuzz step is skipped" >&2; \
	fi; \
	rm -f $$probe
endef

# Configures the checking build once.
define sanitize_configure
	{ test -f $$dir/build.ninja || env $$configure -S . -B $$dir $(CMAKE_GEN) $(SAN_OPTIONS) >/dev/null; }
endef

# The unit, GL and audio tests under the address and undefined-behaviour
# sanitizers, and short fixed libFuzzer runs of the parsers of outside input
# where clang and its fuzzer runtime exist.
define sanitize_run
	ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
		tools/run-tests $$dir --output-on-failure -j $$(nproc) -L "$$labels"
endef

# Every test in the release build, then the sanitizer and fuzz runs. The
# checking build compiles while the release tests run, at the lowest priority:
# the tests keep their pace, and the compiler takes what they leave of the
# processors (a test waiting for its X server, a sound or a socket, the last
# tests when fewer are left than processors). It copies the release build's
# generated files, which are there by then. Its output follows the tests'.
# Ninja itself runs it, so that stopping it (the release tests failed, or
# make was interrupted) stops its compilers too.
test: deps $(BUILD)/build.ninja
	@cmake --build $(BUILD)
	@set -e; $(sanitize_choose); \
	log=$$(mktemp "$${TMPDIR:-/tmp}/zept-make-test.XXXXXX"); \
	checking=; \
	trap 'if [ -n "$$checking" ]; then kill $$checking 2>/dev/null || true; wait $$checking 2>/dev/null || true; fi; rm -f "$$log"' EXIT; \
	trap 'exit 130' INT TERM; \
	( $(sanitize_configure) && exec nice -n 19 ninja -C $$dir ) </dev/null >"$$log" 2>&1 & checking=$$!; \
	tools/run-tests $(BUILD) --output-on-failure -j $$(nproc); \
	built=0; wait $$checking || built=$$?; checking=; \
	cat "$$log"; \
	test $$built -eq 0; \
	$(sanitize_run)

sanitize-test: deps $(BUILD)/build.ninja
	@set -e; $(sanitize_choose); \
	cmake --build $(BUILD) --target zept_resources zept_authored_resources; \
	$(sanitize_configure); \
	cmake --build $$dir; \
	$(sanitize_run)
