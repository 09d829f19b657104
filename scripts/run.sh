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
echo "No display available: running the headless job instead (quorel-export on the sample CV)."
OUT=build/saida
mkdir -p "$OUT"
exec "$ROOT/bin/quorel-export" --db "$ROOT/Curriculos/exemplo.db" --out "$OUT/quorel_docente.xml" \
  --errors "$OUT/erros.htm" --report "$OUT/Visualizador.htm" --pdf "$OUT/Visualizador.pdf"
