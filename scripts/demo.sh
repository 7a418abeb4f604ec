#!/usr/bin/env bash
# The demo: sets up the machine, builds, creates a host database with demo
# data, installs the plug-in into it, exports every demo invoice headless and
# shows the result lines and the files written. Output goes to demo-out/.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/setup.sh"
bash "$root/scripts/build.sh" "$root/build"

bin="$root/build/bin"
out="$root/demo-out"
db="$out/vodovi.db"
sim="$bin/vodovi-sim"
if [ ! -x "$sim" ]; then
  echo "demo: the stand-in host is not built yet; the plug-in module is at $bin/PlugKorvelFakturyExp.so"
  exit 0
fi
rm -rf "$out"
mkdir -p "$out"
now=2026-12-14T09:30:00
"$sim" init "$db" --demo "$out/edi"
"$sim" plugin "$db" --command -3 --now "$now" --yes
ids=$("$sim" sql "$db" --ids "SELECT ID FROM TabDokladyZbozi WHERE DruhPohybuZbo IN (13,14) ORDER BY ID")
first=${ids%%,*}
"$sim" action "$db" --browse 29 --action ExportEdiInvoices --current "$first" --marked "$ids" \
  --now "$now" --yes --save-log "$out/export-log.txt" --save-states all
echo
echo "Files written:"
find "$out/edi" -type f | sort | while read -r f; do
  echo "== $f"
  head -c 2000 "$f" | tr '\r' '\n' | head -40
  echo
done
