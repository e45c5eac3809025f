#!/usr/bin/env bash
# Builds the programs and runs nodorlprint on the simulated PC, showing the
# screen it leaves and the bytes that reached the printer.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
cmake -S . -B build/plain -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build/plain -j "$(nproc)"
build/plain/platform/sim/sim_demo nodorlprint
