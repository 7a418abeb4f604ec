#!/usr/bin/env bash
# Rebuilds the debug-symbols package CPack writes as Debian's own tools write
# one: md5sums of the files as they are inside the package (CPack lists them
# by their paths in its staging folder), the debug files not executable, and
# the documentation folder a link to the main package's, on which it depends.
set -euo pipefail
ddeb=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
dpkg-deb -R "$ddeb" "$work/root"
package=$(sed -n 's/^Package: //p' "$work/root/DEBIAN/control")
main=${package%-dbgsym}
find "$work/root/usr/lib/debug" -type f -name '*.debug' -exec chmod 0644 {} +
mkdir -p "$work/root/usr/share/doc"
ln -sfn "$main" "$work/root/usr/share/doc/$package"
(cd "$work/root" && find usr -type f -print0 | sort -z | xargs -0 md5sum) >"$work/root/DEBIAN/md5sums"
dpkg-deb --root-owner-group -Zxz -b "$work/root" "$ddeb" >/dev/null
