#!/usr/bin/env bash
# Installs every Debian package that building, testing, packaging and benchmarking need. The names
# are those of real packages, never virtual ones (which dpkg-query never reports as installed),
# so that once everything is there a run touches neither the network nor sudo.
set -euo pipefail
packages=(
  build-essential cmake ninja-build pkg-config git
  qt6-base-dev qt6-base-dev-tools qt6-serialport-dev qt6-tools-dev-tools qt6-translations-l10n
  libgl-dev fonts-dejavu-core
  libjpeg62-turbo-dev libjpeg-turbo-progs
  libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-dev
  libgif-dev
  libpng-dev zlib1g-dev libimagequant-dev
  libcurl4-openssl-dev                      # verkkohaku: Debian's default libcurl (libcurl4, OpenSSL)
  cgi-mapserver mapserver-bin gdal-bin python3   # verkkohaku's tests: the test map service, MapServer behind it
  openssl curl                              # verkkohaku: the tests' certificate, the benchmark's yardstick
  dpkg-dev file lintian desktop-file-utils appstream
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo_cmd=()
  [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
fi
