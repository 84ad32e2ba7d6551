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

.PHONY: all setup build native asan wasm client run test test-native test-asan test-seed test-conformance test-postgres test-client test-e2e seed-data bench fuzz clean

all: build

setup:
	@scripts/setup

build: setup wasm client native

# The desktop host packs client/dist into its executable, so the client comes first.
native: client
	@test -f $(NATIVE)/build.ninja || $(CMAKE_NATIVE) -B $(NATIVE) -DPRADELO_BIN_DIR=$(BIN) >/dev/null
	@cmake --build $(NATIVE) -- --quiet

# AddressSanitizer + UndefinedBehaviorSanitizer build of the C++ code and its tests.
asan: client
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

test: build test-native test-asan test-seed test-conformance test-postgres test-client test-e2e

test-native: native
	@echo "== C++ unit tests"
	@if ctest --test-dir $(NATIVE) --output-on-failure -j2 > build/ctest-native.log 2>&1; then tail -n 3 build/ctest-native.log; \
	  else cat build/ctest-native.log; exit 1; fi

test-asan: asan
	@echo "== C++ unit tests under AddressSanitizer + UndefinedBehaviorSanitizer"
	@ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
	  ctest --test-dir $(ASAN) --output-on-failure -j2 > build/ctest-asan.log 2>&1 && tail -n 3 build/ctest-asan.log \
	  || { cat build/ctest-asan.log; exit 1; }

# The shipped reference data: converters rebuild the committed files byte for byte.
test-seed: wasm
	@echo "== Reference data"
	@node server/seed/tools/reference.mjs --check >/dev/null
	@node server/seed/tools/catalog_convert.mjs --check
	@node engine/data/tools/growth_curves.mjs --check
	@mkdir -p build
	@if node --test server/seed/tools/foods_convert.test.mjs server/seed/tools/reference.test.mjs \
	  server/seed/tools/catalog_convert.test.mjs engine/data/tools/growth_curves.test.mjs > build/seed-tests.log 2>&1; then grep -E '^# (tests|pass|fail) ' build/seed-tests.log; \
	  else cat build/seed-tests.log; exit 1; fi

# Rebuilds the seed files and the growth table from their sources (see server/seed/README.md).
seed-data: wasm
	@node server/seed/tools/foods_convert.mjs
	@node server/seed/tools/reference.mjs
	@node server/seed/tools/catalog_convert.mjs
	@node engine/data/tools/growth_curves.mjs

# The official client library against a real server.
test-conformance: native
	@echo "== Protocol conformance (@supabase/supabase-js against pradelo-server)"
	@mkdir -p tests/conformance/artifacts
	@cd tests/conformance && if npm test > artifacts/run.log 2>&1; then grep -E '^# (tests|pass|fail) ' artifacts/run.log; \
	  else cat artifacts/run.log; exit 1; fi

# The same conformance suites with the server on PostgreSQL, in a throwaway cluster (its own
# database per server started). Suites that need the SQLite file itself (a crash mid-write, the
# backup command, a file-size limit on the server process standing in for a full disk) stay
# SQLite-only.
POSTGRES_SUITES := $(filter-out %/crash.test.js %/backup.test.js %/disk_full.test.js,$(wildcard tests/conformance/suites/*.test.js))
test-postgres: native
	@echo "== Protocol conformance on PostgreSQL"
	@node server/postgres/schema/translate.mjs --check
	@mkdir -p tests/conformance/artifacts
	@if PRADELO_POSTGRES_LOG=$(CURDIR)/tests/conformance/artifacts/postgres-server.log tests/postgres/with-cluster.sh \
	  bash -c 'cd tests/conformance && node --test --test-concurrency=1 $(patsubst tests/conformance/%,%,$(POSTGRES_SUITES))' \
	  > tests/conformance/artifacts/postgres.log 2>&1; then grep -E '^# (tests|pass|fail) |skipped' tests/conformance/artifacts/postgres.log; \
	  else cat tests/conformance/artifacts/postgres.log; exit 1; fi

test-client: wasm
	@echo "== Client unit tests (Vitest)"
	@cd client && npx vitest run

test-e2e: native client
	@echo "== End-to-end scenarios (Chromium)"
	@mkdir -p tests/e2e/artifacts
	@cd tests/e2e && if npm test > artifacts/run.log 2>&1; then grep -E '^# (tests|pass|fail) ' artifacts/run.log; \
	  else cat artifacts/run.log; exit 1; fi

bench: setup native wasm client
	@$(BIN)/pradelo_engine_bench
	@echo "== WebAssembly engine under Node"
	@node engine/bench/wasm_bench.mjs $(ENGINE_WASM)
	@echo "== Server under load (wrk on loopback)"
	@node bench/server/auth_bench.mjs
	@echo "== Foods ranking by nutrient"
	@node bench/server/foods_bench.mjs
	@echo "== Follow-up list of a 20,000-patient clinic"
	@node bench/server/followups_bench.mjs
	@echo "== Prescriptions and catalog: save_prescription_items, receita-texto, nutra_usage"
	@node bench/server/prescriptions_bench.mjs
	@echo "== Catalog search per keystroke over 3,000 rows (goal ≤ 5 ms)"
	@cd client && npx vitest bench --run src/catalog/catalog.bench.ts
	@echo "== Printed prescription copies: publication and the public check"
	@node bench/server/rx_verify_bench.mjs
	@echo "== Owner page: the link view with 500 registrations, 50 owners at once"
	@node bench/server/owner_page_bench.mjs
	@echo "== Data service under load (wrk on loopback)"
	@node bench/server/rest_bench.mjs
	@echo "== The same on SQLite and PostgreSQL side by side (a throwaway cluster; one and two processes)"
	@tests/postgres/with-cluster.sh node bench/server/postgres_bench.mjs
	@echo "== The same with the server and wrk on two cores (taskset -c 0,1)"
	@taskset -c 0,1 node bench/server/rest_bench.mjs
	@echo "== Soak: mixed load against one server (PRADELO_SOAK_MINUTES, 10 by default)"
	@node bench/server/soak_bench.mjs
	@echo "== Client in Chromium"
	@node bench/client/client_bench.mjs
	@echo "== Patients list of a large clinic in Chromium"
	@node bench/client/patients_bench.mjs
	@echo "== Prescription editor keystroke in Chromium (30 items in 9 formulas)"
	@node bench/client/prescription_bench.mjs
	@echo "== Prescription print page in Chromium"
	@node bench/client/rx_print_bench.mjs
	@echo "== Plan and menu prints, plan screen recompute in Chromium"
	@node bench/client/plans_bench.mjs
	@echo "== Food search per keystroke in Chromium"
	@node bench/client/foods_search_bench.mjs $(ENGINE_WASM)
	@echo "== Menu editor keystroke chain in Chromium"
	@node bench/client/menu_chain_bench.mjs $(ENGINE_WASM)
	@echo "== Menu editor nutrient table: a \"%\" keystroke to the repainted table in Chromium"
	@node bench/client/nutrient_table_bench.mjs
	@echo "== Desktop host"
	@$(BIN)/pradelo_host_bench --benchmark_filter=answerMainBundle
	@xvfb-run -a -s "-screen 0 1600x1000x24" $(BIN)/pradelo_host_paint_bench

# libFuzzer for a bounded time each: the REST query grammar (new inputs in build/fuzz/corpus, a
# crash leaves build/fuzz/crash-*: add it to the malformed list of rest_query_parser_test.cpp),
# then JSON bodies, access tokens, object paths, multipart uploads and request heads (a crash
# leaves build/fuzz/inputs-crash-*: add it to the test of that reader).
FUZZ := build/fuzz
FUZZ_SECONDS ?= 60
fuzz: setup
	@mkdir -p $(FUZZ)/corpus
	@clang++ -std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=all -Iserver/src \
	  server/fuzz/query_fuzz.cpp server/src/rest/query_parser.cpp server/src/http/message.cpp server/src/http/api_error.cpp -o $(FUZZ)/query_fuzz
	@$(FUZZ)/query_fuzz -max_total_time=$(FUZZ_SECONDS) -max_len=1024 -timeout=5 -print_final_stats=1 \
	  -artifact_prefix=$(FUZZ)/ $(FUZZ)/corpus server/fuzz/corpus 2>&1 | tail -n 6
	@mkdir -p $(FUZZ)/inputs_corpus
	@clang++ -std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=all -Iserver/src -I. \
	  server/fuzz/inputs_fuzz.cpp server/src/auth/jwt.cpp server/src/auth/crypto.cpp common/json_text.cpp \
	  server/src/storage/object_path.cpp server/src/storage/multipart_body.cpp server/src/http/message.cpp \
	  -lsodium -lcrypto -o $(FUZZ)/inputs_fuzz
	@$(FUZZ)/inputs_fuzz -max_total_time=$(FUZZ_SECONDS) -max_len=4096 -timeout=5 -print_final_stats=1 \
	  -artifact_prefix=$(FUZZ)/inputs- $(FUZZ)/inputs_corpus server/fuzz/inputs_corpus 2>&1 | tail -n 6

clean:
	rm -rf build client/dist tests/e2e/artifacts tests/conformance/artifacts
