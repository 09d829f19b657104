#!/bin/sh
# Wall time of a coordinator's batch: N synthetic CVs (distinct professors, P productions
# each) exported by quorel-export with --jobs 1 and with --jobs 2. Each run starts from a
# fresh copy of the installation, so neither finds the other's sessions or backups. Each CV
# comes with its professor's session backup (cv-synth -t: the proceedings editions the check
# asks for), put in that copy's tables, so every CV passes the check and is written: the
# script fails unless each run exits 0 with N delivery files and no error report.
#   scripts/bench-lote.sh [INSTALLATION] [N] [P]      (default: build-rel/vitrum 100 200)
set -e
ROOT=${1:-build-rel/vitrum}
N=${2:-100}
P=${3:-200}
set --
WORK=$(mktemp -d "${TMPDIR:-/tmp}/bench-lote.XXXXXX")
trap 'rm -rf "$WORK"' EXIT
export XDG_DATA_HOME="$WORK/dados"
export VITRUM_SETTINGS_DIR="$WORK/config"
i=1
while [ "$i" -le "$N" ]; do
  mkdir -p "$WORK/cv/$i"
  "$ROOT/bin/cv-synth" -n "$P" -s "$i" -p "$i" -t "$WORK/sessoes" "$WORK/cv/$i/cv.db" >/dev/null
  set -- "$@" --db "$WORK/cv/$i/cv.db"
  i=$((i + 1))
done
for jobs in 1 2; do
  cp -a "$ROOT" "$WORK/inst-$jobs"
  cp "$WORK/sessoes"/*.b1 "$WORK/inst-$jobs/Modulos/ProQuorelProfessor/Tabelas/"
  status=0
  /usr/bin/time -o "$WORK/tempo-$jobs" -f "%e s wall, %U s user + %S s sys (all processes)" \
    "$WORK/inst-$jobs/bin/quorel-export" "$@" --out-dir "$WORK/saida-$jobs" --jobs "$jobs" >"$WORK/saida-$jobs.log" 2>&1 || status=$?
  linhas=$(($(wc -l <"$WORK/saida-$jobs/resumo.csv") - 1))
  escritos=$(find "$WORK/saida-$jobs" -name '*.xml' | wc -l)
  relatorios=$(find "$WORK/saida-$jobs" -name '*_erros.htm' | wc -l)
  echo "$N CVs x $P productions, --jobs $jobs: $(tail -1 "$WORK/tempo-$jobs"); exit $status;" \
       "$linhas rows in resumo.csv, $escritos delivery files, $relatorios error reports"
  if [ "$status" -ne 0 ] || [ "$escritos" -ne "$N" ] || [ "$relatorios" -ne 0 ]; then
    echo "bench-lote.sh: --jobs $jobs did not write every CV's delivery file; its log:" >&2
    tail -20 "$WORK/saida-$jobs.log" >&2
    exit 1
  fi
done
