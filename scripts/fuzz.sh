#!/bin/sh
# Fuzzes the readers of untrusted files with libFuzzer: the table-file reader, the archive
# reader and the settings file. Builds them with clang (-fsanitize=fuzzer,address,undefined)
# in build-fuzz/, seeds each corpus from the shipped files (the installation's tables, the
# sample professor's session backup and a reference archive, a settings file), then runs
# the targets one after the other for the given time each (default 60 s).
#
#   scripts/fuzz.sh [seconds] [target...]      targets: tablefile archive settings
#
# Corpora grow in build-fuzz/corpus/<target>/; crash, leak and timeout inputs land in
# build-fuzz/findings/<target>/. Keep every one as a regression fixture: copy it to
# tests/fuzz/regressions/<target>/ (tests/fuzz/FuzzRegressionTest.cpp replays them all).
# Runs at the lowest priority (nice 19) on one core, so the machine stays usable.
set -e
cd "$(dirname "$0")/.."
root=$(pwd)
seconds=${1:-60}
[ $# -gt 0 ] && shift
targets=${*:-tablefile archive settings}

command -v clang++ >/dev/null 2>&1 || {
  echo "clang++ is missing: FUZZ=1 ./scripts/deps.sh installs it" >&2
  exit 1
}
FUZZ=1 ./scripts/deps.sh

build=$root/build-fuzz
export ASAN_OPTIONS=detect_leaks=0     # the build's own tools (cds-tool, dex-pack)
if [ ! -f "$build/build.ninja" ]; then
  CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DDEX_FUZZ=ON -DDEX_BENCH=OFF -DDEX_WERROR=OFF
fi
nice -n 19 cmake --build "$build" -j2 -t fuzz_tablefile fuzz_archive fuzz_settings tabelas_instalacao sessao_exemplo

tables=$build/vitrum/Modulos/ProQuorelProfessor/Tabelas
seed() {   # seed <target> <files...>: copies the files into the target's corpus
  t=$1; shift
  mkdir -p "$build/corpus/$t"
  for f in "$@"; do [ -f "$f" ] && cp -f "$f" "$build/corpus/$t/seed-$(basename "$f" | tr -c 'A-Za-z0-9._\n-' '_')"; done
  return 0
}
seed tablefile "$tables"/*.cds "$build"/sessao-exemplo/*.cds
seed archive "$tables"/*.b1
# A reference archive as a session start packs it, and a plain ZIP of two tables.
if [ ! -f "$build/corpus/archive/seed-reference.cfg" ]; then
  "$build/tools/dex-pack" "$build/corpus/archive/seed-reference.cfg" \
    "$tables/PaisesVitrumNorva.cds" "$tables/Fl_MesesAno.cds" "$tables/Fl_Tipo_Atividade.cds" >/dev/null
fi
if [ ! -f "$build/corpus/archive/seed-plain.zip" ] && command -v zip >/dev/null 2>&1; then
  (cd "$tables" && zip -q -X "$build/corpus/archive/seed-plain.zip" Fl_MesesAno.cds Fl_Info_Gerais.cds)
fi
seed settings "$root"/tests/fuzz/seeds/settings/*

export ASAN_OPTIONS=detect_leaks=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# The targets write their scratch files (archives expanded, settings saved with fsync) in
# memory when they can: on a disk each fsync would cost more than the input itself.
if [ -d /dev/shm ] && [ -w /dev/shm ]; then export TMPDIR=/dev/shm; fi
for t in $targets; do
  mkdir -p "$build/corpus/$t" "$build/findings/$t"
  extra=""
  # The settings store reports every damaged file on stderr; libFuzzer's own report stays.
  [ "$t" = settings ] && extra="-close_fd_mask=2"
  echo "== fuzz_$t for ${seconds}s" >&2
  nice -n 19 "$build/tests/fuzz/fuzz_$t" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 \
    -artifact_prefix="$build/findings/$t/" -print_final_stats=1 $extra \
    "$build/corpus/$t" || echo "fuzz_$t stopped on a finding (see $build/findings/$t)" >&2
done
echo "Findings:" >&2
for t in $targets; do ls "$build/findings/$t" 2>/dev/null | sed "s|^|  $t: |" >&2; done
