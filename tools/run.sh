#!/usr/bin/env bash
# Builds Tarvolin and starts it; arguments are passed on (e.g. --root DIR).
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/build.sh
exec build/bin/tarvolin "$@"
