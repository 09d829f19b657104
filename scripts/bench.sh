#!/usr/bin/env bash
# Builds the Release benchmarks, runs every benchmark under bench/ and the whole quorel-export
# run on synthetic CVs, and prints one table: figure, size, time, ratio to the in-run baseline,
# goal, holds or not. Exits 1 when a ratio goal is missed (the export against libxml2 alone,
# and the per-production cost of each row across sizes); time and memory goals are reported
# but do not change the exit status (a shared machine makes them noisy).
#
#   scripts/bench.sh [-r REPETITIONS] [-b BUILD_DIR] [-o OUTPUT_DIR] [-s] [BENCH...]
#
#   -r  repetitions of every benchmark (default 3); the table shows their medians
#   -b  Release build folder (default build-bench)
#   -o  where the JSON results, logs and the table go (default BUILD_DIR/bench-results)
#   -s  skip the build (use what BUILD_DIR holds)
#   BENCH...  only these benchmarks (e.g. bench_export bench_viewer quorel-export); default all
#
# Timings on a busy machine vary from run to run: every figure is a median of the repetitions,
# and the ratios compare sides measured in the same run.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
reps=3
build="$root/build-bench"
out=""
skip_build=0
while getopts "r:b:o:sh" opt; do
  case $opt in
    r) reps=$OPTARG ;;
    b) build=$(realpath -m "$OPTARG") ;;
    o) out=$(realpath -m "$OPTARG") ;;
    s) skip_build=1 ;;
    h) sed -n '2,17p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) exit 2 ;;
  esac
done
shift $((OPTIND - 1))
[ -n "$out" ] || out="$build/bench-results"

# Every benchmark program bench/CMakeLists.txt declares.
all_benches=$(sed -n 's/^add_executable(\(bench_[a-z0-9_]*\).*/\1/p' "$root/bench/CMakeLists.txt")
if [ $# -gt 0 ]; then selected="$*"; else selected="$all_benches quorel-export"; fi
benches=""
run_export=0
for b in $selected; do
  if [ "$b" = quorel-export ]; then run_export=1
  elif echo "$all_benches" | grep -qx "$b"; then benches="$benches $b"
  else echo "bench.sh: unknown benchmark $b (known: $(echo $all_benches) quorel-export)" >&2; exit 2
  fi
done

"$root/scripts/deps.sh"

if [ "$skip_build" -eq 0 ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DDEX_BENCH=ON -DDEX_WERROR=OFF >/dev/null
  targets="$benches"
  [ "$run_export" -eq 1 ] && targets="$targets quorel-export cv-synth"
  # shellcheck disable=SC2086
  cmake --build "$build" -j2 -t $targets tabelas_instalacao sample_cv install_files sessao_exemplo
fi

mkdir -p "$out"
# Results of the benchmarks run now replace their earlier ones; the others stay in the table.
for b in $benches; do rm -f "$out/$b.json"; done
[ "$run_export" -eq 0 ] || rm -f "$out/quorel-export.json"
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}

for b in $benches; do
  echo "== $b ($reps repetitions)" >&2
  # A benchmark that fails leaves its JSON incomplete; the table then shows its rows as missing.
  if ! "$build/bench/$b" --benchmark_repetitions="$reps" --benchmark_out_format=json \
      --benchmark_out="$out/$b.json" >"$out/$b.log" 2>&1; then
    echo "   $b failed; see $out/$b.log" >&2
  fi
done

# The whole quorel-export run on synthetic CVs (the CV's production number is 16-bit, so the
# largest size is 30,000), each repetition on fresh copies of the CV and the module's tables,
# under /usr/bin/time -v for the wall time and the peak memory. cv-synth -t also writes the
# professor's session backup with the proceedings editions the check asks for (typed in the
# wizard in real use), put in the copy of the tables: every run must pass the check and write
# the delivery file (exit 0); one that does not is reported and makes the script exit 1.
if [ "$run_export" -eq 1 ]; then
  bin="$build/vitrum/bin"
  export_failed=0
  scratch=$(mktemp -d)
  trap 'rm -rf "$scratch"' EXIT
  echo "== quorel-export ($reps repetitions)" >&2
  {
    echo '{"benchmarks": ['
    first=1
    for n in 1000 10000 30000; do
      "$bin/cv-synth" -n "$n" -t "$scratch/sessao$n" "$scratch/cv$n.db" >/dev/null
      for r in $(seq "$reps"); do
        run="$scratch/run"
        rm -rf "$run"
        mkdir -p "$run/cfg"
        cp -r "$build/vitrum/Modulos/ProQuorelProfessor" "$run/modulo"
        cp "$scratch/sessao$n"/*.b1 "$run/modulo/Tabelas/"
        cp "$scratch/cv$n.db" "$run/cv.db"
        status=0
        XDG_DATA_HOME="$run/dados" VITRUM_SETTINGS_DIR="$run/cfg" /usr/bin/time -v -o "$run/time.txt" "$bin/quorel-export" \
          --db "$run/cv.db" --out "$run/entrega.xml" --module-dir "$run/modulo" \
          >"$out/quorel-export-$n.log" 2>&1 || status=$?
        wall=$(sed -n 's/.*Elapsed (wall clock) time (h:mm:ss or m:ss): //p' "$run/time.txt" |
               awk -F: '{ s = 0; for (i = 1; i <= NF; i++) s = s * 60 + $i; print s }')
        peak=$(sed -n 's/.*Maximum resident set size (kbytes): //p' "$run/time.txt")
        if [ "$status" -ne 0 ] || [ ! -s "$run/entrega.xml" ]; then
          echo "   quorel-export on $n productions: exit $status, delivery file $( [ -s "$run/entrega.xml" ] && echo written || echo missing); see $out/quorel-export-$n.log" >&2
          export_failed=1
          [ "$status" -ne 0 ] || status=1
        fi
        [ $first -eq 1 ] || echo ','
        first=0
        printf '{"name": "quorel-export/%s", "run_type": "iteration", "repetition_index": %s, "exit_status": %s, "real_time": %s, "time_unit": "s", "pico_MB": %s, "error_occurred": %s}\n' \
          "$n" "$((r - 1))" "$status" "${wall:-0}" "$(awk -v k="${peak:-0}" 'BEGIN { print k / 1024 }')" \
          "$( [ "$status" -eq 0 ] && echo false || echo true )"
      done
    done
    echo ']}'
  } >"$out/quorel-export.json"
fi

# The table, from the JSON files; also kept next to them.
python3 "$root/scripts/bench_tabela.py" "$out" "$reps" | tee "$out/tabela.md"
status=${PIPESTATUS[0]}
if [ "${export_failed:-0}" -ne 0 ]; then
  echo "bench.sh: a whole quorel-export run did not write its delivery file (see above)" >&2
  exit 1
fi
exit "$status"
