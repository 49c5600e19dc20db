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

# The unit, GL and audio tests under the address and undefined-behaviour
# sanitizers, and short fixed libFuzzer runs of the parsers of outside input
# where clang and its fuzzer runtime exist.
define sanitize_test
	@set -e; probe=$$(mktemp); \
	if printf 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }' \
		| clang++ -x c++ -fsanitize=fuzzer - -o $$probe >/dev/null 2>&1; then \
		dir=$(SAN_BUILD); labels='unit|gl|audio|fuzz'; \
		test -f $$dir/build.ninja || CC=clang CXX=clang++ cmake -S . -B $$dir $(CMAKE_GEN) $(SAN_OPTIONS) -DZEPT_FUZZ=ON >/dev/null; \
	else \
		dir=$(ASAN_BUILD); labels='unit|gl|audio'; \
		echo "make test: clang with libFuzzer not found; gcc builds the sanitizer tests and the fuzz step is skipped" >&2; \
		test -f $$dir/build.ninja || cmake -S . -B $$dir $(CMAKE_GEN) $(SAN_OPTIONS) >/dev/null; \
	fi; \
	rm -f $$probe; \
	cmake --build $(BUILD) --target zept_resources zept_authored_resources; \
	cmake --build $$dir; \
	ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
		tools/run-tests $$dir --output-on-failure -j $$(nproc) -L "$$labels"
endef

# Every test in the release build, then the sanitizer and fuzz runs.
test: deps $(BUILD)/build.ninja
	@cmake --build $(BUILD)
	@tools/run-tests $(BUILD) --output-on-failure -j $$(nproc)
	$(sanitize_test)

sanitize-test: deps $(BUILD)/build.ninja
	$(sanitize_test)
