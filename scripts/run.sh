#!/usr/bin/env bash
# Installs what the build needs, builds everything and starts orviko on the demo installation,
# with the demo service (servicesim on a pseudo-terminal) to fetch new images from over the
# modem program, and the local test map service (tools/mapservice, with MapServer behind it)
# to fetch them from the web with verkkohaku; both services end when orviko ends. The demo
# fetches with the modem program; Komento=verkkohaku in ORVIKO.INI fetches from the web (its
# sources, VERKKO.INI beside ORVIKO.INI, are written anew at each start for the map service's
# port). The demo is generated into the build tree the first time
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
/usr/bin/python3 "$source/tools/mapservice/testmapservice.py" --port 0 --log "$demo/karttapalvelu.log" \
  --mapserver "$demo/mapserver" > "$demo/karttapalvelu.out" 2>&1 &
mapservice=$!
trap 'kill "$service" "$mapservice" 2>/dev/null || true; wait "$service" "$mapservice" 2>/dev/null || true' EXIT
# The map service draws MapServer's rasters first, which takes a few seconds.
for _ in $(seq 300); do
  [ -e "$demo/modem" ] && grep -q '^PORT ' "$demo/karttapalvelu.out" 2>/dev/null && break
  sleep 0.05
done
port=$(sed -n 's/^PORT //p' "$demo/karttapalvelu.out")
if [ -n "$port" ]; then
  "$programs/demodata" --web "http://127.0.0.1:$port" --web-only "$demo/windows" "$demo/work" >/dev/null
else
  echo "run.sh: the test map service did not start (see $demo/karttapalvelu.out); fetching from the web will fail" >&2
fi

export PILVIKKO_WINDIR="$demo/windows"
cd "$demo/work"
"$programs/orviko" "$@"
