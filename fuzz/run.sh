#!/usr/bin/env bash
# Builds the fuzz targets into build-fuzz/ (Clang, libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer) and fuzzes each for SECONDS (default 15) from its seeds: the real
# content, the samples in fuzz/seeds/ and what earlier runs found (build-fuzz/corpus/). Every
# input in fuzz/regressions/TARGET/ is replayed first. Fails on the first crash, leaving the
# input that caused it in build-fuzz/crashes/.
#
#   fuzz/run.sh [SECONDS [TARGET ...]]    targets: scene track input_script store (default all)
#   FUZZ_ARGS="-fork=4" fuzz/run.sh 3600 scene    extra libFuzzer options
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-15}
shift || true
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(scene track input_script store)
read -r -a extra <<<"${FUZZ_ARGS:-}"

CC=clang CXX=clang++ ./scripts/build.sh build-fuzz -DRACER_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo
out=build-fuzz
mkdir -p "$out/crashes" "$out/logs"

# Prefab files hold one object; wrapped in a scene they reach the same object reader.
mkdir -p "$out/seeds/prefabs"
while IFS= read -r -d '' prefab; do
  name=$(echo "${prefab#content/prefabs/}" | tr / _)
  { printf '{"objects": ['; cat "$prefab"; printf ']}\n'; } >"$out/seeds/prefabs/$name"
done < <(find content/prefabs -name '*.json' -print0)

seeds() {
  case $1 in
    scene) echo content/scenes fuzz/seeds/scene "$out/seeds/prefabs" ;;
    track) echo content/tracks ;;
    input_script) echo fuzz/seeds/input_script ;;
    store) echo fuzz/seeds/store ;;
  esac
}

for target in "${targets[@]}"; do
  binary=$out/fuzz/${target}_fuzz
  [ -x "$binary" ] || { echo "fuzz/run.sh: unknown target $target" >&2; exit 2; }
  log=$out/logs/$target.log
  regressions=(fuzz/regressions/"$target"/*)
  if [ -e "${regressions[0]}" ]; then
    if ! "$binary" "${regressions[@]}" >"$log" 2>&1; then
      tail -n 40 "$log"
      echo "fuzz: $target: a checked-in regression input fails again (log: $log)" >&2
      exit 1
    fi
  fi
  corpus=$out/corpus/$target
  mkdir -p "$corpus"
  # shellcheck disable=SC2046  # the seed folders are plain words
  if ! "$binary" -max_total_time="$seconds" -max_len=65536 -rss_limit_mb=2048 -timeout=10 \
    -print_final_stats=1 -artifact_prefix="$out/crashes/$target-" "${extra[@]}" \
    "$corpus" $(seeds "$target") >"$log" 2>&1; then
    tail -n 60 "$log"
    echo "fuzz: $target crashed; the input is in $out/crashes/ (log: $log)" >&2
    exit 1
  fi
  runs=$(grep -o 'stat::number_of_executed_units: [0-9]*' "$log" | awk '{s += $2} END {print s + 0}')
  cov=$(grep -o 'cov: [0-9]*' "$log" | tail -n 1 | awk '{print $2}')
  echo "fuzz: $target: $runs runs in ${seconds}s, coverage ${cov:-?} edges, no crash"
done
