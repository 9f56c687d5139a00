#!/usr/bin/env bash
# The short run of one fuzz target (a CTest test of the fuzz build):
#   smoke.sh TARGET SCRATCH FUZZER-OPTIONS... -- SEED-FOLDERS...
# SCRATCH is emptied first and takes the inputs the run finds, so the seed folders
# (in the source tree) are only read and every run starts from the same corpus.
# Seed folders that do not exist are left out.
set -euo pipefail
target=$1 scratch=$2
shift 2
options=()
while [ $# -gt 0 ] && [ "$1" != "--" ]; do options+=("$1"); shift; done
[ $# -gt 0 ] && shift
seeds=()
for d in "$@"; do [ -d "$d" ] && seeds+=("$d"); done
rm -rf "$scratch"
mkdir -p "$scratch/corpus" "$scratch/crashes"
exec "$target" "${options[@]}" -artifact_prefix="$scratch/crashes/" "$scratch/corpus" "${seeds[@]}"
