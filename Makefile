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

# The WebAssembly build for phone browsers (tools/web/, web/; output in build-web/).
WEB_OUT ?= build-web
WEB_PORT ?= 8080

.PHONY: web web-node serve-web test-web

web:
	GW_WEB_OUT=$(CURDIR)/$(WEB_OUT) JOBS=$(JOBS) tools/web/build.sh page

web-node:
	GW_WEB_OUT=$(CURDIR)/$(WEB_OUT) JOBS=$(JOBS) tools/web/build.sh node

serve-web: web
	@echo "serving $(WEB_OUT)/site on http://127.0.0.1:$(WEB_PORT)/"
	python3 -m http.server $(WEB_PORT) --bind 127.0.0.1 --directory $(WEB_OUT)/site

test-web: build
	GW_WEB_OUT=$(CURDIR)/$(WEB_OUT) JOBS=$(JOBS) tools/web/test.sh $(BUILD)/gravewatch
