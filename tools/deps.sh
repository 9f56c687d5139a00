#!/usr/bin/env bash
# Installs the Debian 12 packages needed to build, run and test Tarvolin.
# Only what is missing is installed; re-running is cheap.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build ccache pkg-config git clang-format lld
  qt6-base-dev qt6-base-dev-tools qt6-base-private-dev libqt6sql6-sqlite libqt6opengl6-dev
  qt6-charts-dev qt6-webengine-dev qt6-l10n-tools qt6-translations-l10n
  libgl-dev libglu1-mesa-dev
  # The globe: earth pictures, star catalogue and constellation outlines.
  xplanet xplanet-images
  libgtest-dev libgmock-dev
  libsimpleini-dev libminizip-dev libgumbo-dev libfreexl-dev
  libxlsxwriter-dev mdbtools mdbtools-dev poppler-utils
  libcurl4-openssl-dev zlib1g-dev libdeflate-dev tzdata sqlite3 libsqlite3-dev openssl
  fonts-dejavu-core fonts-liberation2 xvfb xauth
  python3-icalendar python3-xlwt locales
  # The fuzz build (build-fuzz/): clang, and its runtime with libFuzzer
  # (named: recommendations are not installed).
  clang libclang-rt-14-dev
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing missing packages: ${missing[*]}"
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The test cases run under the German locale (LANG=de_DE.UTF-8): it is
# switched on in /etc/locale.gen, so that a later locale-gen keeps it, and generated.
if ! locale -a 2>/dev/null | grep -qix 'de_DE\.utf-\?8'; then
  echo "Generating the locale de_DE.UTF-8"
  if grep -q '^# *de_DE.UTF-8 UTF-8' /etc/locale.gen 2>/dev/null; then
    $SUDO sed -i 's/^# *\(de_DE.UTF-8 UTF-8\)/\1/' /etc/locale.gen
  elif ! grep -q '^de_DE.UTF-8 UTF-8' /etc/locale.gen 2>/dev/null; then
    echo 'de_DE.UTF-8 UTF-8' | $SUDO tee -a /etc/locale.gen >/dev/null
  fi
  $SUDO locale-gen
fi
