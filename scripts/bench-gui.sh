#!/usr/bin/env bash
# Window export benchmark in a Release build: scripts/bench-gui.sh [N,N,...] (default 2000),
# or scripts/bench-gui.sh --browse N,N,... for the browse's refresh, marked keys and closing a result list.
# Exports every issued document of a demo database of N documents headless and from
# the window host's menu (offscreen), with the result list shown and hidden, and
# prints the wall times and their ratios (the best of VODOVI_BENCH_ROUNDS runs, default 3).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${VODOVI_BENCH_BUILD_DIR:-"$root/build-release"}
mode=--sizes
if [ "${1:-}" = --browse ]; then mode=--browse; shift; fi
sizes=${1:-2000}
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j "$(nproc)" --target vodovi-gui-bench vodovi-sim PlugKorvelFakturyExp >/dev/null
work=${VODOVI_BENCH_WORK_DIR:-"$build/bench-gui-work"}
QT_QPA_PLATFORM=offscreen exec "$build/bin/vodovi-gui-bench" "$mode" "$sizes" --work "$work" \
  --rounds "${VODOVI_BENCH_ROUNDS:-3}"
