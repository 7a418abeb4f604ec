#!/usr/bin/env bash
# Builds the libFuzzer target of the T-SQL tokenizer, parser and exact decimals with
# clang (AddressSanitizer and UndefinedBehaviorSanitizer on) and runs it for a bounded
# time: scripts/fuzz.sh [SECONDS] (default 60). Any crash or sanitizer report fails.
# The seed is fixed (FUZZ_SEED, default 1) so that a run repeats an earlier one and a
# failure in a check is the code's and not the draw's; explore with other seeds by hand.
# Inputs that once failed live in testing/fuzz/regressions and run every time.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
out="$root/build-fuzz"
mkdir -p "$out/corpus" "$out/seeds"

clang++ -std=c++20 -g -O1 -I"$root" \
  -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer \
  "$root/testing/fuzz/SqlAndDecimalFuzzer.cpp" \
  "$root/simhost/bridge/Tokenizer.cpp" "$root/simhost/bridge/Parser.cpp" \
  "$root/simhost/bridge/BatchProgram.cpp" "$root/simhost/bridge/SqlType.cpp" \
  "$root/simhost/bridge/Catalog.cpp" "$root/host/Decimal.cpp" -lsqlite3 \
  -o "$out/sql-decimal-fuzzer"

# Seeds: the batches the plug-in really sends (one file each, behind a SQL selector
# byte) and a few numbers behind a decimal selector byte.
awk -v dir="$out/seeds" '
  /^-- batch [0-9]+ bytes$/ { n++; file = sprintf("%s/batch-%04d", dir, n); printf "S" > file; next }
  n { print >> file }' "$root/tests/bridge/data/plugin-session.log"
i=0
for number in "12.345|-0.5" "99999999999999999999999999999999999999|3" "1e-40|7e39" "-0.000001|0.003" "748.58"; do
  i=$((i + 1))
  printf '\xe0%s' "$number" > "$out/seeds/decimal-$i"
done

log="$out/fuzz.log"
if "$out/sql-decimal-fuzzer" -max_total_time="$seconds" -max_len=4096 -timeout=10 -rss_limit_mb=2048 \
    -seed="${FUZZ_SEED:-1}" -print_final_stats=1 -artifact_prefix="$out/" \
    "$out/corpus" "$out/seeds" "$root/testing/fuzz/regressions" >"$log" 2>&1; then
  grep -E "^(Done|stat::number_of_executed_units)" "$log" || true
else
  tail -n 80 "$log"
  echo "fuzz: the fuzzer found a failure; the input is saved in $out (crash-*, leak-*, timeout-*)" >&2
  exit 1
fi
