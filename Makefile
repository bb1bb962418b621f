# Thin wrapper: installs what the build needs (Debian packages), configures, builds, plays or tests.
# The package list lives in one place: tools/packages.txt.

BUILD      ?= build
JOBS       ?= $(shell nproc)
CMAKE_ARGS ?=

.PHONY: play test deps configure build bench bench-board asan-build test-asan tsan-build test-tsan fuzz fuzz-build soak clean

# Playing needs the game alone; the tests and benchmarks are built by `make test` / `make build`.
play: configure
	cmake --build $(BUILD) -j $(JOBS) --target gravewatch
	$(abspath $(BUILD))/gravewatch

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
	@tools/install-deps.sh tools/bench-packages.txt
	cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release $(CMAKE_ARGS)
	cmake --build build-bench -j $(JOBS) --target gravewatch_bench
	./build-bench/gravewatch_bench --table build-bench/results.md
	# The enemy field beside LOVE's physics (tools/bench-packages.txt installs it), in one run.
	{ printf '\nThe enemy field at 16 units a metre beside LOVE (bench/peer-field.sh):\n\n'; \
	  bench/peer-field.sh ./build-bench/gravewatch_bench; } | tee -a build-bench/results.md
	# The lab's report page on 100,000 games (Python: its own script, not Google Benchmark).
	cmake --build build-bench -j $(JOBS) --target gravewatch
	{ printf '\nThe lab report (bench/lab_report_bench.py):\n\n```\n'; \
	  /usr/bin/python3 bench/lab_report_bench.py build-bench/gravewatch; printf '```\n'; } >> build-bench/results.md
	# Drawing needs the window library: its benchmark exists only where that is built; its GPU
	# case needs a display (a virtual one when xvfb-run is installed) and is skipped without one.
	if cmake --build build-bench --target help | grep gravewatch_render_bench >/dev/null; then \
	  cmake --build build-bench -j $(JOBS) --target gravewatch_render_bench && \
	  { if command -v xvfb-run >/dev/null 2>&1; then \
	      SDL_AUDIODRIVER=dummy xvfb-run -a -s '-screen 0 1300x800x24' ./build-bench/gravewatch_render_bench --benchmark_color=false; \
	    else ./build-bench/gravewatch_render_bench --benchmark_color=false; fi; } | tee build-bench/render.txt; \
	  { printf '\nDrawing (gravewatch_render_bench: SDL software renderer; OpenGL beside a bare SDL loop where a display is):\n\n```\n'; \
	    grep '^BM_\|^Benchmark\|^---' build-bench/render.txt; printf '```\n'; } >> build-bench/results.md; \
	fi
	@echo "results table: build-bench/results.md"

# The board's load figures (bench/board_bench.py): its own boards and PostgreSQL server on loopback.
bench-board: build
	python3 bench/board_bench.py $(BUILD)/gravewatch --out $(BUILD)/board-bench.md

# Leaks, use-after-free and undefined behaviour stop the test that caused them, with a stack.
SANITIZER_ENV = ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:strict_string_checks=1:detect_stack_use_after_return=1 \
                UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

# Line tables only (-g1): stack traces keep their files and lines, the build takes a seventh less.
asan-build: deps
	cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-g1" -DGW_SANITIZE=ON
	cmake --build build-asan -j $(JOBS) --target test_programs

# The real-window tests (under X, and in SDL's offscreen window) are run without the leak check:
# SDL unloads the X11, EGL and driver libraries it opened before the check runs, so their own
# leaks at exit (D-Bus, Xlib, Mesa) show as unknown modules that no suppression can name. Memory
# errors and undefined behaviour are still caught there.
WINDOW_TESTS = ^(WindowedGame|WindowFrameRate|GameOverWatch|Watch|WindowRecording|BoardWindow)[./]

test-asan: asan-build
	cd build-asan && $(SANITIZER_ENV) ctest --output-on-failure -j $(JOBS) -E '$(WINDOW_TESTS)'
	cd build-asan && $(SANITIZER_ENV) ASAN_OPTIONS=detect_leaks=0 ctest --output-on-failure -R '$(WINDOW_TESTS)'

# Data races: the tests that run engines on threads, the board client's worker thread against a
# real board, and a small lab sweep on four threads, under
# ThreadSanitizer, with Box2D instrumented too (it is built from its source with the game).
TSAN_TESTS = ^(HeadlessGame[.]GamesOnThreads|LabResults[.]ThreadsAndShards|EngineOwnership[.]|Board[.]Client$$)
TSAN_ENV   = TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1

tsan-build: deps
	cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O1 -g1 -DNDEBUG" \
	  -DGW_SANITIZE_THREAD=ON -DGW_WINDOWED=OFF -DGW_BENCH=OFF
	cmake --build build-tsan -j $(JOBS) --target test_programs

test-tsan: tsan-build
	cd build-tsan && $(TSAN_ENV) ctest --output-on-failure -j $(JOBS) -R '$(TSAN_TESTS)'
	rm -rf build-tsan/test-tmp/threads-sweep
	$(TSAN_ENV) build-tsan/gravewatch lab tests/fixtures/lab/threads_sweep.json --out build-tsan/test-tmp/threads-sweep --jobs 4 --quiet

# Soak (tests/reliability/soak_test.cpp): hours of autoplay, idle games to game over with
# restarts, and a game that never ends to wave SOAK_WAVES (by 3,000 enemies leave the world in
# a frame and are removed); memory measured in the release
# build, leaks looked for in the ASan build.
SOAK_GAME_SECONDS ?= 7200
SOAK_RESTARTS     ?= 100
SOAK_WAVES        ?= 3000
SOAK_ENV = GW_SOAK_GAME_SECONDS=$(SOAK_GAME_SECONDS) GW_SOAK_RESTARTS=$(SOAK_RESTARTS) GW_SOAK_WAVES=$(SOAK_WAVES)

soak: build asan-build
	cd $(BUILD) && $(SOAK_ENV) ctest -R '^Soak[.]' -V
	cd build-asan && $(SOAK_ENV) $(SANITIZER_ENV) ctest -R '^Soak[.]' -V

# libFuzzer targets (fuzz/), built with clang, each run for FUZZ_SECONDS.
FUZZ_SECONDS ?= 60
FUZZ_TARGETS  = scene_loader store_file input_script replay recording game_input sprite_sheet sound_synth scene_override command_line font_loader submission

fuzz-build: deps
	cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER=clang++ \
	  -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1" -DGW_WINDOWED=OFF -DGW_FUZZ=ON
	cmake --build build-fuzz -j $(JOBS) --target fuzz_targets

fuzz: fuzz-build
	tools/run-fuzz.sh build-fuzz $(FUZZ_SECONDS) $(FUZZ_TARGETS)

clean:
	rm -rf $(BUILD) build-bench build-asan build-tsan build-fuzz

# The WebAssembly build for phone browsers (tools/web/, web/; output in build-web/).
WEB_OUT ?= build-web
WEB_PORT ?= 8080
# WEB_HOST=0.0.0.0 lets a phone on the LAN in; WEB_CERT (and WEB_KEY) serve it over HTTPS.
WEB_HOST ?= 127.0.0.1
WEB_CERT ?=
WEB_KEY  ?=

.PHONY: web web-node serve-web test-web test-web-reproducible

web:
	GW_WEB_OUT=$(CURDIR)/$(WEB_OUT) JOBS=$(JOBS) tools/web/build.sh page

web-node:
	GW_WEB_OUT=$(CURDIR)/$(WEB_OUT) JOBS=$(JOBS) tools/web/build.sh node

serve-web: web
	tools/web/serve.py $(WEB_OUT)/site --port $(WEB_PORT) --host $(WEB_HOST) \
	  $(if $(WEB_CERT),--cert $(WEB_CERT)) $(if $(WEB_KEY),--key $(WEB_KEY))

test-web: build
	GW_WEB_OUT=$(CURDIR)/$(WEB_OUT) JOBS=$(JOBS) tools/web/test.sh $(BUILD)/gravewatch

# Two clones of the commit build the same site, and a make web with nothing to do takes under 1 s
# (also the last step of test-web).
test-web-reproducible:
	JOBS=$(JOBS) tools/web/test-reproducible.sh
