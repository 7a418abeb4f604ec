#!/usr/bin/env bash
# Export benchmark in a Release build: scripts/bench.sh [N,N,...] (default 1000,4000,16000,64000).
# Builds demo databases of N documents, exports every issued document through the
# stand-in host and through a plain-SQLite floor, and prints the cost per document
# (the best of VODOVI_BENCH_ROUNDS runs of each, default 3); VODOVI_BENCH_INSTRUCTIONS=1
# also counts the instructions of one run of each side under callgrind;
# VODOVI_BENCH_FROM_FILE=1 exports through vodovi-sim export --from-file (any N).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${VODOVI_BENCH_BUILD_DIR:-"$root/build-release"}
sizes=${1:-1000,4000,16000,64000}
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j "$(nproc)" --target vodovi-bench vodovi-sim PlugKorvelFakturyExp >/dev/null
work=${VODOVI_BENCH_WORK_DIR:-"$build/bench-work"}
counting=()
[ "${VODOVI_BENCH_INSTRUCTIONS:-0}" = 1 ] && counting=(--instructions)
[ "${VODOVI_BENCH_FROM_FILE:-0}" = 1 ] && counting+=(--from-file)
exec "$build/bin/vodovi-bench" --sizes "$sizes" --work "$work" --rounds "${VODOVI_BENCH_ROUNDS:-3}" "${counting[@]}"
