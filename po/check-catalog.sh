#!/usr/bin/env bash
# Every text the host marks for translation has its Czech form in po/cs.po,
# none untranslated or fuzzy: po/check-catalog.sh SOURCE_DIR
set -euo pipefail
root=$1
cd "$root"
pot=$(mktemp)
trap 'rm -f "$pot"' EXIT
xgettext --language=C++ --from-code=UTF-8 --keyword=Tr --keyword=N_ --no-location -o "$pot" \
  simhost/*.cpp simhost/gui/*.cpp
# msgcmp: each message of the sources must be in the catalog, translated.
msgcmp po/cs.po "$pot"
stats=$(msgfmt --check --statistics -o /dev/null po/cs.po 2>&1)
echo "$stats"
case "$stats" in
  *untranslated* | *fuzzy*) echo "po/cs.po has texts without their Czech form" >&2; exit 1 ;;
esac
