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

# Deep seeds: chains and nestings far past the parser's nesting limit (the depth at
# which a walk over the tree would run out of stack lies beyond a few thousand levels,
# so inputs may be as long as 128 KiB).
deep() {  # deep NAME PREFIX PIECE COUNT SUFFIX [CLOSE]
  { printf 'S%s' "$2"; awk -v p="$3" -v n="$4" 'BEGIN { for (i = 0; i < n; i++) printf "%s", p }'
    printf '%s' "$5"; [ -z "${6:-}" ] || awk -v p="$6" -v n="$4" 'BEGIN { for (i = 0; i < n; i++) printf "%s", p }'
  } > "$out/seeds/deep-$1"
}
deep plus 'SELECT 1' '+1' 60000 ''
deep set 'DECLARE @x INT SET @x = 1' '+1' 60000 ''
deep not 'SELECT 1 WHERE ' 'NOT ' 30000 '1=1'
deep and 'SELECT 1 WHERE 1=1' ' AND 1=1' 12000 ''
deep parens 'SELECT ' '(' 50000 '1' ')'
deep minus 'SELECT ' '- ' 50000 '1'
deep case 'SELECT ' 'CASE WHEN 1=1 THEN ' 5000 '1' ' END'
deep while 'WHILE ' '(' 50000 '1=1' ')'

log="$out/fuzz.log"
if "$out/sql-decimal-fuzzer" -max_total_time="$seconds" -max_len=131072 -timeout=10 -rss_limit_mb=2048 \
    -seed="${FUZZ_SEED:-1}" -print_final_stats=1 -artifact_prefix="$out/" \
    "$out/corpus" "$out/seeds" "$root/testing/fuzz/regressions" >"$log" 2>&1; then
  grep -E "^(Done|stat::number_of_executed_units)" "$log" || true
else
  tail -n 80 "$log"
  echo "fuzz: the fuzzer found a failure; the input is saved in $out (crash-*, leak-*, timeout-*)" >&2
  exit 1
fi
