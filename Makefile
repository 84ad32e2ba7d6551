# Pradelo: make run | make test | make bench | make clean
SHELL := /bin/bash
.SHELLFLAGS := -eu -o pipefail -c
# Emscripten's optimizer needs Debian's acorn.
export NODE_PATH := /usr/share/nodejs

NATIVE := build/native
ASAN := build/asan
WASM := build/wasm
BIN := $(CURDIR)/build/bin
ENGINE_WASM := $(WASM)/bin/pradelo-engine.mjs
CMAKE_NATIVE := cmake -S . -G Ninja -Wno-dev -DCMAKE_BUILD_TYPE=RelWithDebInfo

.PHONY: all setup build native asan wasm client run test test-native test-asan test-client test-e2e bench clean

all: build

setup:
	@scripts/setup

build: setup native wasm client

native:
	@test -f $(NATIVE)/build.ninja || $(CMAKE_NATIVE) -B $(NATIVE) -DPRADELO_BIN_DIR=$(BIN) >/dev/null
	@cmake --build $(NATIVE) -- --quiet

# AddressSanitizer + UndefinedBehaviorSanitizer build of the C++ code and its tests.
asan:
	@test -f $(ASAN)/build.ninja || $(CMAKE_NATIVE) -B $(ASAN) -DPRADELO_SANITIZE=ON >/dev/null
	@cmake --build $(ASAN) -- --quiet

wasm:
	@test -f $(WASM)/build.ninja || emcmake cmake -S . -B $(WASM) -G Ninja -Wno-dev -DCMAKE_BUILD_TYPE=Release >/dev/null
	@cmake --build $(WASM) -- --quiet

client: wasm
	@cd client && npm run --silent build >/dev/null

run: build
	@if [ -x build/bin/pradelo-desktop ] && [ -n "$${DISPLAY:-}$${WAYLAND_DISPLAY:-}" ]; then \
	  (sleep 1; build/bin/pradelo-desktop) & fi; \
	exec build/bin/pradelo-server

test: build test-native test-asan test-client test-e2e

test-native: native
	@echo "== C++ unit tests"
	@ctest --test-dir $(NATIVE) --output-on-failure -j2 | tail -n 3

test-asan: asan
	@echo "== C++ unit tests under AddressSanitizer + UndefinedBehaviorSanitizer"
	@ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
	  ctest --test-dir $(ASAN) --output-on-failure -j2 | tail -n 3

test-client: wasm
	@echo "== Client unit tests (Vitest)"
	@cd client && npx vitest run

test-e2e: native client
	@echo "== End-to-end scenarios (Chromium)"
	@mkdir -p tests/e2e/artifacts
	@cd tests/e2e && if npm test > artifacts/run.log 2>&1; then grep -E '^# (tests|pass|fail) ' artifacts/run.log; \
	  else cat artifacts/run.log; exit 1; fi

bench: setup native wasm
	@$(BIN)/pradelo_engine_bench
	@echo "== WebAssembly engine under Node"
	@node engine/bench/wasm_bench.mjs $(ENGINE_WASM)

clean:
	rm -rf build client/dist tests/e2e/artifacts
