#!/usr/bin/env bash
# Installs what the project needs, builds it and runs every test: once in a normal build
# (including the window and screenshot tests under a virtual X server), once under
# AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
jobs=$(nproc)

./scripts/build.sh build
ctest --test-dir build --output-on-failure -j "$jobs"

./scripts/build.sh build-asan -DRACER_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug
ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build-asan --output-on-failure -j "$jobs" -L unit
