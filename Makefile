# Thin wrapper: installs what the build needs (Debian packages), configures, builds, plays or tests.
# The package list lives in one place: tools/packages.txt.

BUILD      ?= build
JOBS       ?= $(shell nproc)
CMAKE_ARGS ?=

.PHONY: play test deps configure build bench test-asan clean

play: build
	./$(BUILD)/gravewatch

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

deps:
	@tools/install-deps.sh tools/packages.txt

configure: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release $(CMAKE_ARGS)

build: configure
	cmake --build $(BUILD) -j $(JOBS)

# Release build of the benchmarks; the table (with the machine) lands in build-bench/results.md
# for the README's performance section.
bench: deps
	cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release $(CMAKE_ARGS)
	cmake --build build-bench -j $(JOBS) --target gravewatch_bench
	./build-bench/gravewatch_bench --table build-bench/results.md
	# Drawing needs the window library: its benchmark exists only where that is built.
	if cmake --build build-bench --target help | grep -q gravewatch_render_bench; then \
	  cmake --build build-bench -j $(JOBS) --target gravewatch_render_bench && \
	  ./build-bench/gravewatch_render_bench --benchmark_color=false | tee build-bench/render.txt; \
	  { printf '\nDrawing (gravewatch_render_bench, SDL software renderer):\n\n```\n'; \
	    grep '^BM_\|^Benchmark\|^---' build-bench/render.txt; printf '```\n'; } >> build-bench/results.md; \
	fi
	@echo "results table: build-bench/results.md"

test-asan: deps
	cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DGW_SANITIZE=ON
	cmake --build build-asan -j $(JOBS)
	cd build-asan && ctest --output-on-failure -j $(JOBS)

clean:
	rm -rf $(BUILD) build-bench build-asan
