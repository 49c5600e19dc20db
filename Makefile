# The README's two commands. Everything else is CMake.
BUILD      := build
ASAN_BUILD := build-asan
FUZZ_BUILD := build-fuzz
CMAKE_GEN  := -G Ninja

.PHONY: play test deps

deps:
	@tools/setup-deps

$(BUILD)/build.ninja: CMakeLists.txt | deps
	@cmake -S . -B $(BUILD) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Release >/dev/null

$(ASAN_BUILD)/build.ninja: CMakeLists.txt | deps
	@cmake -S . -B $(ASAN_BUILD) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZEPT_SANITIZE=ON -DZEPT_BENCH=OFF >/dev/null

play: deps $(BUILD)/build.ninja
	@cmake --build $(BUILD) --target zept
	@cd $(BUILD)/bin && ./zept

# Every test in the release build, then the unit, GL and audio tests again under the
# address and undefined-behaviour sanitizers, then short fixed libFuzzer runs
# of the parsers of outside input where clang and its fuzzer runtime exist.
test: deps $(BUILD)/build.ninja $(ASAN_BUILD)/build.ninja
	@cmake --build $(BUILD)
	@cd $(BUILD) && ctest --output-on-failure -j $$(nproc)
	@cmake --build $(ASAN_BUILD)
	@cd $(ASAN_BUILD) && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
		ctest --output-on-failure -j $$(nproc) -L 'unit|gl|audio'
	@$(MAKE) --no-print-directory fuzz-test

# Skipped, with a note, where clang cannot link a libFuzzer target.
.PHONY: fuzz-test
fuzz-test:
	@probe=$$(mktemp); \
	if printf 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }' \
		| clang++ -x c++ -fsanitize=fuzzer - -o $$probe >/dev/null 2>&1; then \
		rm -f $$probe; \
		{ test -f $(FUZZ_BUILD)/build.ninja || CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) $(CMAKE_GEN) \
			-DZEPT_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZEPT_BENCH=OFF >/dev/null; } && \
		cmake --build $(FUZZ_BUILD) --target zept_fuzzers && \
		cd $(FUZZ_BUILD) && ctest --output-on-failure -j $$(nproc) -L fuzz; \
	else \
		rm -f $$probe; \
		echo "make test: clang with libFuzzer not found; the fuzz step is skipped" >&2; \
	fi
