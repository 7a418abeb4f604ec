#!/usr/bin/env bash
# Pictures of the windows: builds, creates the demo database, starts
# `vodovi-sim gui --screenshots` on it without a display (Qt's offscreen
# platform) and writes one PNG per window
# into screens/: the main window with marked rows, the organisation attribute
# page, the export question, the result window during and after the export of
# every demo document, the save dialog, the browse with the export stamps, and
# the format-choice dialog (on a second demo database whose own company is the
# one that chooses its format).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${VODOVI_BUILD_DIR:-"$root/build"}
bash "$root/scripts/setup.sh"
bash "$root/scripts/build.sh" "$build"

sim="$build/bin/vodovi-sim"
out="$root/screens"
now=2026-12-14T09:30:00
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
rm -rf "$out"
mkdir -p "$out"

run_gui() { QT_QPA_PLATFORM=offscreen "$sim" gui "$@"; }

"$sim" init "$work/demo.db" --demo "$work/edi" --now "$now" >"$work/init.txt" 2>&1 </dev/null ||
  { cat "$work/init.txt"; exit 1; }
# From the work folder: the save dialog shows the demo's files, not the caller's.
(cd "$work" && run_gui "$work/demo.db" --now "$now" --screenshots "$out" </dev/null)

# The format choice belongs to one own company only: a second database where
# the own company is that one, with a single Škoda document marked.
"$sim" init "$work/format.db" --demo "$work/edi-format" --now "$now" >"$work/init2.txt" 2>&1 </dev/null ||
  { cat "$work/init2.txt"; exit 1; }
"$sim" sql "$work/format.db" >/dev/null <<'SQL'
UPDATE TabCisOrg SET ICO = N'64190732' WHERE CisloOrg = 0
SQL
(cd "$work" && run_gui "$work/format.db" --now "$now" --screenshots "$work/format-shots" </dev/null >/dev/null)
cp "$work/format-shots/04-vyber-formatu.png" "$out/"

echo "screens: $(ls "$out" | wc -l) pictures in ${out#"$root"/}/"
ls "$out"
