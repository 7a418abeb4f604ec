#!/usr/bin/env bash
# Sets up the machine, builds, and runs the whole test suite twice:
# once in a normal build and once under AddressSanitizer and UndefinedBehaviorSanitizer;
# then fuzzes the T-SQL parser and the exact decimals for a minute.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/setup.sh"

bash "$root/scripts/build.sh" "$root/build"
(cd "$root/build" && ctest --output-on-failure -j 2)

bash "$root/scripts/build.sh" "$root/build-asan" -DVODOVI_SANITIZE=ON
(cd "$root/build-asan" && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
  ctest --output-on-failure -j 2)

bash "$root/scripts/fuzz.sh" 60
