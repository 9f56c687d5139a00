#!/usr/bin/env bash
# Configures and builds the optimised program into build/ (packages are installed
# first when missing). BUILD_TYPE=Debug tools/build.sh builds it unoptimised.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-RelWithDebInfo}" >/dev/null
cmake --build build --parallel "${JOBS:-$(nproc)}"
