#!/usr/bin/env bash
# Installs what the build needs, builds everything and starts orviko on the demo installation.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"$(nproc)"
exec build/pilvikko/orviko "$@"
