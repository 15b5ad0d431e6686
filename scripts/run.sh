#!/usr/bin/env bash
# Installs what the build needs, builds everything and starts orviko on the demo installation,
# with the demo service (servicesim on a pseudo-terminal) to fetch new images from; the service
# ends when orviko ends. The demo is generated into the build tree the first time
# (build/demo/windows holds its ORVIKO.INI and TELVARI.INI, build/demo/work its image series
# and the macros, build/demo/service the service's products); remove build/demo to start
# afresh. Arguments are passed to orviko (a series to show first, +X,Y for the window's
# position). PILVIKKO_BUILD_DIR chooses another build directory.
set -euo pipefail
cd "$(dirname "$0")/.."
source="$(pwd)"
build="${PILVIKKO_BUILD_DIR:-build}"
bash scripts/install-deps.sh
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build" -j"$(nproc)"

build="$(cd "$build" && pwd)"
programs="$build/pilvikko"
demo="$build/demo"
# A demo made before it had a service to fetch from is made again.
if [ ! -f "$demo/windows/ORVIKO.INI" ] || [ ! -f "$demo/windows/TELVARI.INI" ]; then
  "$programs/demodata" --force --modem "$demo/modem" --macros "$source/demo/macros" \
    --service "$demo/service" "$demo/windows" "$demo/work"
fi

rm -f "$demo/modem"
"$programs/servicesim" --demo --link "$demo/modem" --products "$demo/service" \
  --log "$demo/service.log" --guard-ms 200 >/dev/null &
service=$!
trap 'kill "$service" 2>/dev/null || true; wait "$service" 2>/dev/null || true' EXIT
for _ in $(seq 100); do
  [ -e "$demo/modem" ] && break
  sleep 0.05
done

export PILVIKKO_WINDIR="$demo/windows"
cd "$demo/work"
"$programs/orviko" "$@"
