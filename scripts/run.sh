#!/bin/sh
# README command 1: installs what is missing, builds, and starts the host stand-in on the
# bundled sample CV. Without a display it says so and runs the headless export instead.
set -e
cd "$(dirname "$0")/.."
./scripts/deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDEX_BENCH=OFF >/dev/null
cmake --build build
ROOT=build/vitrum
if [ -n "$DISPLAY" ] || [ -n "$WAYLAND_DISPLAY" ]; then
  echo "Starting the Vitrum host on the sample CV ($ROOT/Curriculos/exemplo.db)"
  exec "$ROOT/bin/vitrum-host" --db "$ROOT/Curriculos/exemplo.db"
fi
echo "No display available: running the headless job instead."
if [ -x "$ROOT/bin/quorel-export" ]; then
  exec "$ROOT/bin/quorel-export"
fi
# Until the export tool exists, show that the module loads and lists its entry.
exec "$ROOT/bin/vitrum-host" --list --db "$ROOT/Curriculos/exemplo.db"
