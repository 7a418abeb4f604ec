#!/usr/bin/env bash
# Installs the Debian packages that the build, the demo and the tests need.
# Idempotent: only missing packages are installed, and apt-get update runs at most once.
set -euo pipefail

PACKAGES=(
  cmake g++ make pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  libsqlite3-dev zlib1g-dev libzip-dev libicu-dev libtcmalloc-minimal4
  libcurl4-openssl-dev libxml2-dev libssl-dev ca-certificates
  unzip zip
  dpkg-dev file
  qt6-base-dev fonts-dejavu-core
  icoutils adwaita-icon-theme
  lintian man-db bash-completion gettext qt6-translations-l10n
  clang libclang-rt-14-dev
  unixodbc unixodbc-dev tdsodbc
  valgrind
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  echo "setup: installing ${missing[*]}" >&2
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -q
  $SUDO apt-get install -y -q "${missing[@]}"
fi
