#!/usr/bin/env bash
# Builds Tarvolin into build-test/ under AddressSanitizer and UndefinedBehaviorSanitizer,
# with warnings as errors, and runs every test there, headless (the formatting check and
# the layering check are tests too). Arguments are passed on to ctest (e.g. -R Model).
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/deps.sh
cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTARV_SANITIZE=ON -DTARV_WERROR=ON >/dev/null
cmake --build build-test --parallel "${JOBS:-$(nproc)}"
export QT_QPA_PLATFORM=offscreen QTWEBENGINE_DISABLE_SANDBOX=1
cd build-test
ctest --output-on-failure --parallel "${JOBS:-$(nproc)}" "$@"
