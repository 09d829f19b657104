#!/bin/sh
# Installs the Debian packages the project needs. Does nothing when they are all present.
set -e
PKGS="build-essential cmake ninja-build ccache pkg-config
qt6-base-dev qt6-base-dev-tools libgl-dev
libsqlite3-dev sqlite3 libxml2-dev libxml2-utils libcurl4-openssl-dev libarchive-dev
libgtest-dev libgmock-dev googletest libbenchmark-dev
python3-aiosmtpd xvfb xauth fonts-dejavu-core zip unzip
poppler-utils qt6-translations-l10n time"
# Optional: the fuzz targets of scripts/fuzz.sh (clang with libFuzzer and the sanitizers).
# The main build does not use them; FUZZ=1 ./scripts/deps.sh installs them as well.
if [ -n "$FUZZ" ]; then PKGS="$PKGS clang libclang-rt-dev"; fi
# Optional: perf, to profile the Release benchmarks (PERF=1 ./scripts/deps.sh).
if [ -n "$PERF" ]; then PKGS="$PKGS linux-perf"; fi
missing=""
for p in $PKGS; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
[ -z "$missing" ] && exit 0
echo "Installing:$missing" >&2
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends $missing
