#!/usr/bin/env bash
# The browser build's end-to-end run: builds the web version (scripts/web.sh), serves build-web
# on 127.0.0.1, races the autopilot in headless Chromium and checks that the page's race report
# matches the native headless run of the same race: same end, winner, frames, laps and places,
# times within 1 %. Then it reloads the page in the same browser profile, which must find the
# progress the race saved: the first track won opens the second. Needs the native build in build/ (scripts/test.sh makes it first).
#
# WEB_TEST_FRAMES sets the race length (default 8000: HarbourCircuit's race ends near 7550).
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$PWD
frames=${WEB_TEST_FRAMES:-8000}
scene=HarbourCircuit

./scripts/web.sh

work=$(mktemp -d)
server_pid=
cleanup() {
  [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

python3 web/serve.py "$root/build-web" 0 >"$work/serve.log" &
server_pid=$!
for _ in $(seq 50); do
  grep -q "serving" "$work/serve.log" 2>/dev/null && break
  sleep 0.1
done
port=$(sed -n 's|.*127.0.0.1:\([0-9]*\)/.*|\1|p' "$work/serve.log")
[ -n "$port" ] || { echo "web test: the page server did not start" >&2; exit 1; }

# The race is track 1 as chosen on the level page, so winning it saves track 1's bit (2).
./build/racer --headless --autopilot --scene "$scene" --track 1 --store "$work/native.db" \
  --frames "$frames" --report |
  tail -n 1 >"$work/native.json"

# Chromium prints the page's console lines on stderr; it quits once the page has nothing left
# to do within the virtual time budget. The page steps as fast as it can when frames are given.
url="http://127.0.0.1:$port/index.html?scene=$scene&track=1&autopilot=1&frames=$frames&report=1"
timeout 900 chromium --headless=new --no-sandbox --use-angle=swiftshader \
  --enable-unsafe-swiftshader --enable-logging=stderr --v=0 --window-size=640,360 \
  --user-data-dir="$work/profile" --virtual-time-budget=3600000 --dump-dom "$url" \
  >/dev/null 2>"$work/chromium.log" || true

python3 tests/web/compare_reports.py "$work/native.json" "$work/chromium.log"

# The won race saved its unlock; a reload in the same browser profile must find it again.
# The reloaded page races a few frames, so that Chromium keeps it open until it has started.
timeout 300 chromium --headless=new --no-sandbox --use-angle=swiftshader \
  --enable-unsafe-swiftshader --enable-logging=stderr --v=0 --window-size=640,360 \
  --user-data-dir="$work/profile" --virtual-time-budget=3600000 --dump-dom \
  "http://127.0.0.1:$port/index.html?scene=$scene&frames=300&report=1" >/dev/null \
  2>"$work/reload.log" || true
if ! grep -q "ran 300 frames" "$work/reload.log"; then
  echo "web test: the reloaded page did not run; its console said:" >&2
  grep -o 'CONSOLE.*' "$work/reload.log" | tail -n 20 >&2
  exit 1
fi
if ! grep -q "saved progress restored from the browser" "$work/reload.log"; then
  echo "web test: after a reload the page found no saved progress" >&2
  exit 1
fi
python3 tests/web/compare_reports.py --won-tracks 3 "$work/reload.log"
echo "web test: a reload finds the won track the race saved"
