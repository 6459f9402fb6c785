#!/usr/bin/env bash
# Configures and builds into build/ (or the directory given as $1, with extra CMake options after it).
# RACER_TARGETS, when set, names the targets to build instead of all of them.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build}
shift || true
cmake -S . -B "$dir" -G Ninja "$@" >/dev/null
read -r -a targets <<<"${RACER_TARGETS:-}"
cmake --build "$dir" ${targets[@]+--target "${targets[@]}"}
