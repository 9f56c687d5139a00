#!/usr/bin/env bash
# Runs one fuzz target for long, from a random seed:
#   tools/fuzz.sh TARGET [SECONDS] [JOBS]
# TARGET is a name of tests/fuzz (pdf_xml, text_import, ical, json, pages, backup, xls,
# ini, transfer); SECONDS defaults to 600, JOBS (parallel fuzzer processes) to 1. The corpus
# grows in build-fuzz/corpus/TARGET (the seed folders of tests/fuzz are only read),
# inputs that fail land in build-fuzz/crashes/TARGET. README.md says how to
# minimise and replay one.
set -euo pipefail
cd "$(dirname "$0")/.."
target=${1:?"usage: tools/fuzz.sh TARGET [SECONDS] [JOBS]"}
seconds=${2:-600}
jobs=${3:-1}
bash tools/deps.sh
cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTARV_FUZZ=ON -DCMAKE_CXX_COMPILER=clang++ >/dev/null
info=build-fuzz/fuzz-targets/$target
if [ ! -f "$info" ]; then
  echo "no fuzz target \"$target\"; there are: $(ls build-fuzz/fuzz-targets | tr '\n' ' ')" >&2
  exit 2
fi
cmake --build build-fuzz --parallel "${BUILD_JOBS:-$(nproc)}" --target "fuzz_$target"
MAX_LEN="" DICT="" SEEDS=""
# shellcheck source=/dev/null
source "$info"
corpus=build-fuzz/corpus/$target
crashes=build-fuzz/crashes/$target
mkdir -p "$corpus" "$crashes"
args=(-max_total_time="$seconds" -timeout=10 -max_len="$MAX_LEN" -rss_limit_mb=2048
      -artifact_prefix="$crashes/" -print_final_stats=1)
[ -n "$DICT" ] && args+=(-dict="$DICT")
# Several processes share the corpus; a finding stops only the process that met it.
[ "$jobs" -gt 1 ] && args+=(-fork="$jobs" -ignore_crashes=1 -ignore_timeouts=1 -ignore_ooms=1)
seeds=()
for d in $SEEDS; do [ -d "$d" ] && seeds+=("$d"); done
export QT_QPA_PLATFORM=offscreen TZ=Europe/Berlin
exec "build-fuzz/bin/fuzz_$target" "${args[@]}" "$corpus" "${seeds[@]}"
