#!/usr/bin/env bash
# Builds Tarvolin and runs every test, headless.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/build.sh
export QT_QPA_PLATFORM=offscreen QTWEBENGINE_DISABLE_SANDBOX=1
cd build
ctest --output-on-failure --parallel "$(nproc)" "$@"
