#!/usr/bin/env bash
# Builds Tarvolin into build-test/ under AddressSanitizer and UndefinedBehaviorSanitizer,
# with warnings as errors, and runs every test there, headless (the formatting check and
# the layering check are tests too). Then builds the fuzz targets of the readers into
# build-fuzz/ with clang and runs each briefly (CTest label "fuzz"). Arguments are passed
# on to both ctest runs (e.g. -R Model). Both builds compile their sources in batches
# (TARV_UNITY) and link with lld.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/deps.sh
jobs=${JOBS:-$(nproc)}
cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTARV_SANITIZE=ON -DTARV_WERROR=ON -DTARV_UNITY=ON >/dev/null
cmake --build build-test --parallel "$jobs"
cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTARV_FUZZ=ON -DCMAKE_CXX_COMPILER=clang++ -DTARV_UNITY=ON >/dev/null
cmake --build build-fuzz --parallel "$jobs"
export QT_QPA_PLATFORM=offscreen QTWEBENGINE_DISABLE_SANDBOX=1
status=0
ctest --test-dir build-test --output-on-failure --parallel "$jobs" "$@" || status=$?
ctest --test-dir build-fuzz --output-on-failure --parallel "$jobs" "$@" || status=$?
exit "$status"
