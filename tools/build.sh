#!/usr/bin/env bash
# Configures and builds into build/ (packages are installed first when missing).
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-Debug}" >/dev/null
cmake --build build --parallel "$(nproc)"
