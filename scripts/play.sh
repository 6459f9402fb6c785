#!/usr/bin/env bash
# Installs what the game needs, builds it and opens it in a window. Extra arguments go to racer.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
./scripts/build.sh build
exec ./build/racer "$@"
