#!/usr/bin/env bash
# Installs what the project needs, builds it and runs every test: once in a normal build
# (including the window and screenshot tests under a virtual X server), once under
# AddressSanitizer and UndefinedBehaviorSanitizer. In between it builds once with Clang, which
# catches what GCC lets through. Last, every fuzz target replays its regression inputs and
# fuzzes for 15 seconds (fuzz/run.sh; the README says how to fuzz for longer). At its end the
# browser build races in headless Chromium against the native run (tests/web/run_web_test.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
jobs=$(nproc)

./scripts/build.sh build
ctest --test-dir build --output-on-failure -j "$jobs"

# Unoptimised and without debug information, which compiles fastest: this build is only there
# for Clang's errors and warnings, so it takes the game and the engine and leaves the tests and
# benchmarks to GCC. Without precompiled headers, a file that misses an include fails here.
RACER_TARGETS=racer CC=clang CXX=clang++ ./scripts/build.sh build-clang -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_CXX_FLAGS_DEBUG= -DRACER_PRECOMPILED_HEADERS=OFF

RACER_TARGETS=racer_tests ./scripts/build.sh build-asan -DRACER_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug
ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build-asan --output-on-failure -j "$jobs" -L unit

./fuzz/run.sh 15

./tests/web/run_web_test.sh
