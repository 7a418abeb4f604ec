#!/usr/bin/env bash
# The demo: sets up the machine, builds, creates a host database with demo data
# and the plug-in installed by its own installation (command -3), exports every
# demo invoice and credit note headless, and shows the result lines, the saved
# log and every file written. Output goes to demo-out/. Exit status 1 when a
# step fails or an export result is not the one the demo data calls for.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${VODOVI_BUILD_DIR:-"$root/build"}
out="$root/demo-out"
section() { printf '\n==== %s\n' "$*"; }

# Only what the demo runs is built (the tests are the test command's); the
# package installation and the compiler write into a log of their own.
mkdir -p "$build"
buildlog="$build/demo-build.log"
section "0. Setup and build of vodovi-sim and the plug-in module (log: ${buildlog#"$root"/})"
echo "setup: Debian packages the build needs"
if ! bash "$root/scripts/setup.sh" >"$buildlog" 2>&1; then
  tail -n 20 "$buildlog"
  echo "demo: setup failed (see $buildlog)" >&2
  exit 1
fi
echo "build: vodovi-sim, PlugKorvelFakturyExp.so, libvodovi_com.so"
if ! VODOVI_BUILD_TARGETS="vodovi-sim PlugKorvelFakturyExp vodovi_com" \
  bash "$root/scripts/build.sh" "$build" >>"$buildlog" 2>&1; then
  grep -E 'error|Error' "$buildlog" | head -n 20 || tail -n 20 "$buildlog"
  echo "demo: the build failed (see $buildlog)" >&2
  exit 1
fi
echo "build: done"

sim="$build/bin/vodovi-sim"
db="$out/vodovi.db"
now=2026-12-14T09:30:00
rm -rf "$out"
mkdir -p "$out"
# The installation window's steps; its SQL listing stays in the file.
install_steps() {
  grep -E '^(=== |\[[0-9]+/[0-9]+\] )' "$1" || true
  echo "($(grep -c '^--- \[' "$1" || true) SQL batches; the whole listing is in ${1#"$root"/})"
}
# A file's bytes made readable: CR and LF shown as <CR> and <LF>, bytes of a
# file that is not UTF-8 as \xNN; a ZIP archive is listed and its entries shown.
show_file() {
  if unzip -tq "$1" >/dev/null 2>&1; then
    unzip -l "$1"
    local entry
    unzip -Z1 "$1" | while IFS= read -r entry; do
      echo "-- entry $entry"
      unzip -p "$1" "$entry" | show_bytes
    done
  else
    show_bytes <"$1"
  fi
}
show_bytes() {
  perl -e 'binmode STDIN; binmode STDOUT; local $/; my $d = <STDIN> // "";
    my $c = $d; my $utf8 = utf8::decode($c);
    unless ($utf8) { $d =~ s/([\x80-\xff])/sprintf("\\x%02X", ord $1)/ge; print "(not UTF-8: bytes above 127 as \\xNN)\n"; }
    $d =~ s/\r/<CR>/g; $d =~ s/\n/<LF>\n/g; print $d; print "\n" unless $d eq "" || $d =~ /\n\z/;'
}

section "1. Host database with demo data; the plug-in installed by its installation (browse 871, command -3)"
if ! "$sim" init "$db" --demo "$out/edi" --now "$now" --verbose >"$out/init.txt" 2>&1 </dev/null; then
  cat "$out/init.txt"
  echo "demo: vodovi-sim init failed" >&2
  exit 1
fi
install_steps "$out/init.txt"
tail -n 1 "$out/init.txt"

section "2. The installation once more (command -3): updates in place"
if ! "$sim" plugin "$db" --command -3 --now "$now" --verbose >"$out/install-again.txt" 2>&1 </dev/null; then
  cat "$out/install-again.txt"
  echo "demo: the installation failed" >&2
  exit 1
fi
install_steps "$out/install-again.txt"

section "3. The host's journal"
"$sim" journal "$db"

section "4. Invoices (13) and credit notes (14) of the demo, with their buyer's export format"
"$sim" sql "$db" <<'SQL'
SELECT dz.ID, dz.DruhPohybuZbo AS Druh, dz.ParovaciZnak AS Doklad, dz.CisloOrg, o.Nazev AS Odberatel,
  ISNULL(e._formatExportInvoice, 0) AS Format, e._EDIFV_DirectoryMsg AS Adresar
FROM TabDokladyZbozi dz
INNER JOIN TabCisOrg o ON o.CisloOrg = dz.CisloOrg
LEFT OUTER JOIN TabCisOrg_EXT e ON e.ID = o.ID
WHERE dz.DruhPohybuZbo IN (13, 14)
ORDER BY dz.ID
SQL

ids=$("$sim" sql "$db" --ids "SELECT ID FROM TabDokladyZbozi WHERE DruhPohybuZbo IN (13,14) ORDER BY ID")
first=${ids%%,*}
section "5. Export of every document: vodovi-sim action --browse 29 --action ExportEdiInvoices --current $first --marked $ids"
status=0
"$sim" action "$db" --browse 29 --action ExportEdiInvoices --current "$first" --marked "$ids" --now "$now" \
  --answer "Exportovat označené doklady?=yes" --save-log "$out/export-log.txt" --save-states all \
  >"$out/export.txt" 2>"$out/export-host.txt" </dev/null || status=$?
echo "-- what the host showed:"
cat "$out/export-host.txt"
echo "-- result lines and summary:"
cat "$out/export.txt"
# Exit status 3: the run finished with an error line (here the format 9 buyer's).
if [ "$status" -ne 0 ] && [ "$status" -ne 3 ]; then
  echo "demo: the export run failed (exit status $status)" >&2
fi

# The demo's expectation: every document of a buyer with formats 0-8 is
# exported, the buyer with format 9 gets the unknown-format error.
unknown=",$("$sim" sql "$db" --ids "SELECT dz.ParovaciZnak FROM TabDokladyZbozi dz
  INNER JOIN TabCisOrg o ON o.CisloOrg = dz.CisloOrg INNER JOIN TabCisOrg_EXT e ON e.ID = o.ID
  WHERE dz.DruhPohybuZbo IN (13, 14) AND e._formatExportInvoice = 9"),"
expected=$(tr ',' '\n' <<<"$ids" | grep -c .)
unexpected=0
lines=0
while IFS=$'\t' read -r state doc text; do
  case "$state" in OK | WARN | ERR) ;; *) continue ;; esac
  lines=$((lines + 1))
  if [[ "$unknown" == *",$doc,"* ]]; then
    [ "$state" = ERR ] && [ "$text" = "Neúspěšné! Neznámý typ exportu na organizaci!" ] && continue
  else
    [ "$state" = OK ] && continue
  fi
  echo "demo: unexpected result for $doc: $state $text" >&2
  unexpected=$((unexpected + 1))
done <"$out/export.txt"
if [ "$lines" -ne "$expected" ]; then
  echo "demo: $lines result lines for $expected documents" >&2
  unexpected=$((unexpected + 1))
fi

section "6. The saved result list (${out#"$root"/}/export-log.txt, written in CP1250)"
if [ -f "$out/export-log.txt" ]; then
  iconv -f CP1250 -t UTF-8 "$out/export-log.txt" || cat "$out/export-log.txt"
else
  echo "(not written)"
fi

section "7. Files written"
count=0
while IFS= read -r f; do
  count=$((count + 1))
  echo
  echo "== ${f#"$root"/} ($(wc -c <"$f") bytes)"
  show_file "$f"
done < <(find "$out/edi" -type f | sort)
echo
echo "$count files written."

if { [ "$status" -ne 0 ] && [ "$status" -ne 3 ]; } || [ "$unexpected" -ne 0 ]; then
  echo "demo: FAILED (export exit status $status, $unexpected unexpected results)" >&2
  exit 1
fi
echo "demo: every document exported as expected (format 9: unknown export type)."
