# The README's two commands. Everything else is CMake.
BUILD      := build
ASAN_BUILD := build-asan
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

# Every test in the release build, then the unit tests again under the
# address and undefined-behaviour sanitizers.
test: deps $(BUILD)/build.ninja $(ASAN_BUILD)/build.ninja
	@cmake --build $(BUILD)
	@cd $(BUILD) && ctest --output-on-failure -j $$(nproc)
	@cmake --build $(ASAN_BUILD)
	@cd $(ASAN_BUILD) && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
		ctest --output-on-failure -j $$(nproc) -L unit
