#!/usr/bin/env bash
# Pictures of the windows: builds, creates the demo database, starts
# `vodovi-sim gui --screenshots` on it without a display (Qt's offscreen
# platform) and writes one PNG per window
# into screens/: the main window with marked rows, the organisation attribute
# page, the export question, the result window during and after the export of
# every demo document, the save dialog, the browse with the export stamps, and
# the format-choice dialog (on a second demo database whose own company is the
# one that chooses its format), the About window's pages, the translations
# window after a download from a local translation portal this script starts
# on the loopback address (no network), and the installation window (command
# -1) during its run and at its end with the SQL change window and one of its
# scripts; then, with --test-browse, the test browse over the test-only table
# and the record editor of its first row with both of its pages (its
# organisation and stock card filled in by their lookup connectors).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${VODOVI_BUILD_DIR:-"$root/build"}
bash "$root/scripts/setup.sh"
bash "$root/scripts/build.sh" "$build"

sim="$build/bin/vodovi-sim"
out="$root/screens"
now=2026-12-14T09:30:00
work=$(mktemp -d)
portal_pid=
trap '[ -n "$portal_pid" ] && kill "$portal_pid" 2>/dev/null; rm -rf "$work"' EXIT
# The plug-in's registration and settings of these runs stay in the work folder.
export VODOVI_REGISTRY_DIR="$work/registry"
mkdir -p "$VODOVI_REGISTRY_DIR"

# The translations window downloads from the tests' local portal.
portal_password=screens-$RANDOM$RANDOM
"$build/bin/vodovi-local-portal" "$portal_password" >"$work/portal.txt" 2>&1 </dev/null &
portal_pid=$!
for _ in $(seq 100); do [ -s "$work/portal.txt" ] && break; sleep 0.05; done
portal_address=$(head -n1 "$work/portal.txt")
case "$portal_address" in http://127.0.0.1:*) ;; *) cat "$work/portal.txt"; exit 1 ;; esac
printf 'TranslationPortalAddress=%s\nTranslationPortalNamespace=%s\nTranslationPortalAllowHttp=1\n' "$portal_address" "http://vodovi.cz/preklady/" \
  >"$VODOVI_REGISTRY_DIR/PlugKorvelFakturyExp.go.settings"
mkdir -p "$work/jazyky"
rm -rf "$out"
mkdir -p "$out"

run_gui() { QT_QPA_PLATFORM=offscreen "$sim" gui "$@"; }

"$sim" init "$work/demo.db" --demo "$work/edi" --now "$now" >"$work/init.txt" 2>&1 </dev/null ||
  { cat "$work/init.txt"; exit 1; }
# From the work folder: the save dialog shows the demo's files, not the caller's.
(cd "$work" && run_gui "$work/demo.db" --now "$now" --screenshots "$out" \
  --answer "password=$portal_password" --answer "folder=$work/jazyky" </dev/null)

# The record editor: the test browse the option adds to the same database.
(cd "$work" && run_gui "$work/demo.db" --now "$now" --test-browse --screenshots "$out" </dev/null)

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
