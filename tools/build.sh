#!/usr/bin/env bash
# Configures and builds the optimised program into build/ (packages are installed
# first when missing). BUILD_TYPE=Debug tools/build.sh builds it unoptimised.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-RelWithDebInfo}" >/dev/null
# The program and its shipped files only; the tests are built by tools/test.sh.
cmake --build build --parallel "${JOBS:-$(nproc)}" --target tarvolin tarv_seed_db tarv_shared_files
