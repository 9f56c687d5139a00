#!/usr/bin/env bash
# Runs a command on a virtual X screen of its own:
#   own-xvfb.sh SCREEN COMMAND...      (SCREEN e.g. 1280x1024x24)
# Xvfb takes a free display itself and names it (-displayfd), so runs side by
# side (two tests, or two copies of the test command) never meet on one display.
set -euo pipefail
screen=$1
shift
tmp=$(mktemp -d)
xvfb=""
finish() {
  if [ -n "$xvfb" ]; then
    kill "$xvfb" 2>/dev/null || true
    wait "$xvfb" 2>/dev/null || true
  fi
  rm -rf "$tmp"
}
trap finish EXIT
mkfifo "$tmp/display"
Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp 3>"$tmp/display" 2>"$tmp/xvfb.log" &
xvfb=$!
# Xvfb writes the number when the screen is ready; its end without one ends the read.
display=""
read -r display <"$tmp/display" || true
if [ -z "$display" ]; then
  echo "own-xvfb.sh: Xvfb did not start:" >&2
  cat "$tmp/xvfb.log" >&2
  exit 1
fi
status=0
DISPLAY=":$display" "$@" || status=$?
exit "$status"
