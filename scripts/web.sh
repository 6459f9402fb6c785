#!/usr/bin/env bash
# Builds the game for a browser into build-web/ (index.html, index.js, index.wasm and the packed
# content, index.data). Installs what it needs through apt-get: Debian's emscripten, Chromium for
# the browser test, and the Debian sources of SDL2, Bullet and SQLite, which it compiles once
# into a cache shared by every checkout on the machine (RACER_WEB_DEPS_DIR, by default
# ~/.cache/racer/web-deps; rebuilt when web/deps/CMakeLists.txt changes).
#
#   ./scripts/web.sh            build
#   ./scripts/web.sh --serve    build, then serve build-web on http://127.0.0.1:8080/
#
# RACER_WEB_BUILD_TYPE picks the CMake build type of the game (default Release);
# CMAKE_BUILD_PARALLEL_LEVEL caps the compile jobs as for the native build.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
out=$root/build-web
# The libraries do not change with the game, so a fresh checkout need not compile them again.
deps=${RACER_WEB_DEPS_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/racer/web-deps}
prefix=$deps/prefix
# Debian's emscripten runs its JavaScript tools with node and finds their modules here.
export NODE_PATH=/usr/share/nodejs

if [ "$(id -u)" -eq 0 ]; then sudo=(); else sudo=(sudo); fi
export DEBIAN_FRONTEND=noninteractive
packages=(emscripten chromium dpkg-dev tcl build-essential cmake ninja-build python3
  nlohmann-json3-dev libstb-dev fonts-dejavu-core)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
updated=false
if [ ${#missing[@]} -gt 0 ]; then
  "${sudo[@]}" apt-get update -q
  updated=true
  "${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

# The libraries are rebuilt when their build description changes; two checkouts building at
# once take turns.
stamp=$(sha256sum web/deps/CMakeLists.txt | cut -d' ' -f1)
mkdir -p "$(dirname "$deps")"
exec {deps_lock}>"$deps.lock"
flock "$deps_lock"
if [ "$(cat "$prefix/.complete" 2>/dev/null)" != "$stamp" ]; then
  # Source packages need deb-src lines; they come from the machine's own Debian mirror.
  if ! grep -rqs '^\(Types: .*deb-src\|deb-src \)' /etc/apt/sources.list /etc/apt/sources.list.d/; then
    src_list=/etc/apt/sources.list.d/racer-web-src.sources
    if [ -f /etc/apt/sources.list.d/debian.sources ]; then
      sed 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources |
        "${sudo[@]}" tee "$src_list" >/dev/null
    else
      grep '^deb ' /etc/apt/sources.list | sed 's/^deb /deb-src /' |
        "${sudo[@]}" tee /etc/apt/sources.list.d/racer-web-src.list >/dev/null
    fi
    updated=false
  fi
  $updated || "${sudo[@]}" apt-get update -q
  rm -rf "$deps"
  mkdir -p "$deps/src" "$deps/sqlite"
  (cd "$deps/src" && apt-get source -q --download-only libsdl2 bullet sqlite3 >/dev/null &&
    for t in libsdl2_*.orig.tar.gz bullet_*.orig.tar.xz sqlite3_*.orig.tar.xz; do
      tar xf "$t"
    done)
  sdl=$(ls -d "$deps"/src/SDL2-*/)
  bullet=$(ls -d "$deps"/src/bullet3-*/)
  sqlite=$(ls -d "$deps"/src/sqlite3-*/)
  # SQLite's single-file form is generated from its source tree with host tools.
  (cd "$deps/sqlite" && "$sqlite/configure" --disable-tcl >/dev/null && make sqlite3.c >/dev/null)
  emcmake cmake -S web/deps -B "$deps/build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DSDL_DIR="$sdl" -DBULLET_DIR="$bullet" -DSQLITE_DIR="$deps/sqlite" \
    -DCMAKE_INSTALL_PREFIX="$prefix" >/dev/null
  cmake --build "$deps/build"
  cmake --install "$deps/build" >/dev/null
  # Header-only libraries from the machine's packages, beside the others, so that emcc never
  # searches the host's /usr/include.
  mkdir -p "$prefix/include/stb"
  cp -r /usr/include/nlohmann "$prefix/include/"
  cp /usr/include/stb/stb_*.h "$prefix/include/stb/"
  echo "$stamp" >"$prefix/.complete"
fi
flock -u "$deps_lock"

emcmake cmake -S . -B "$out/game" -G Ninja -DCMAKE_BUILD_TYPE="${RACER_WEB_BUILD_TYPE:-Release}" \
  -DRACER_WEB_DEPS="$prefix" -DRACER_WEB_OUT="$out" >/dev/null
cmake --build "$out/game"

if [ "${1:-}" = "--serve" ]; then
  echo "Open http://127.0.0.1:${RACER_WEB_PORT:-8080}/ (Ctrl-C stops)"
  exec python3 web/serve.py "$out" "${RACER_WEB_PORT:-8080}"
fi
