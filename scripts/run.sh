#!/usr/bin/env bash
# Installs what the build needs, builds everything and starts orviko on the demo installation.
# The demo is generated into the build tree the first time (build/demo/windows holds its
# ORVIKO.INI, build/demo/work its image series); remove build/demo to start afresh. Arguments
# are passed to orviko (a series to show first, +X,Y for the window's position).
# PILVIKKO_BUILD_DIR chooses another build directory.
set -euo pipefail
cd "$(dirname "$0")/.."
build="${PILVIKKO_BUILD_DIR:-build}"
bash scripts/install-deps.sh
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build" -j"$(nproc)"

build="$(cd "$build" && pwd)"
demo="$build/demo"
if [ ! -f "$demo/windows/ORVIKO.INI" ]; then
  "$build/pilvikko/demodata" "$demo/windows" "$demo/work"
fi
export PILVIKKO_WINDIR="$demo/windows"
cd "$demo/work"
exec "$build/pilvikko/orviko" "$@"
