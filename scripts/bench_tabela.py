#!/usr/bin/env python3
"""The table of scripts/bench.sh, from the Google Benchmark JSON files of one run.

    bench_tabela.py RESULTS_DIR REPETITIONS

Prints a Markdown table (figure, size, time, in-run baseline, ratio, goal, holds) and, below
it, the median of every other benchmark. Exits 1 when a ratio goal is missed or its figure is
missing; time and memory goals only show whether they hold.
"""
import datetime
import json
import os
import platform
import re
import statistics
import sys

# name: how the figure is found and judged.
#   bench     JSON file (program) that holds it
#   pattern   benchmark name at a size ({n}); its median is taken over the repetitions
#   sizes     the sizes reported; the per-production cost is compared across them
#   baseline  counter holding the in-run baseline (ms), if any
#   ratio     counter holding the ratio to the baseline, if any, and its goal
#   goal      (size, limit in ms) of an absolute time goal, if any
#   memory    (size, limit in MB) of a peak-memory goal (counter pico_MB), if any
#   cpu       show the main thread's processor time next to the wall time (a busy machine
#             stretches the wall time; the goals are judged on the wall time all the same)
FIGURES = [
    {
        "name": "Export driver vs libxml2 alone",
        "bench": "bench_export",
        "pattern": r"BM_Exportacao/{n}/",
        "sizes": [1000, 10000, 50000],
        "baseline": "base_ms",
        "ratio": ("razao", 1.5),
    },
    {
        "name": "Session build (data modules)",
        "bench": "bench_datamodules",
        "pattern": r"BM_SessaoDeDados/producoes:{n}/cache256MB:0/",
        "sizes": [1000, 10000, 30000],
        "goal": (10000, 700.0),
        "cpu": True,
    },
    {
        "name": "Report page (viewer)",
        "bench": "bench_viewer",
        "pattern": r"BM_CompoePagina/{n}/",
        "sizes": [1000, 10000, 30000],
        "goal": (10000, 500.0),
        "cpu": True,
    },
    {
        "name": "Whole quorel-export run",
        "bench": "quorel-export",
        "pattern": r"quorel-export/{n}$",
        "sizes": [1000, 10000, 30000],
        "goal": (10000, 2000.0),
        "memory": (10000, 120.0),
    },
]
FLAT_GOAL = 1.20   # per-production cost: largest / smallest across the sizes

UNIT_MS = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}


def load(results):
    data = {}
    for f in sorted(os.listdir(results)):
        if not f.endswith(".json"):
            continue
        try:
            with open(os.path.join(results, f), encoding="utf-8") as h:
                data[f[:-5]] = json.load(h).get("benchmarks", [])
        except (OSError, ValueError):
            data[f[:-5]] = []
    return data


def runs_of(entries):
    """Per benchmark (run name): the list of its iteration entries (one per repetition)."""
    runs = {}
    for e in entries:
        if e.get("run_type", "iteration") != "iteration":
            continue
        runs.setdefault(e.get("run_name", e["name"]), []).append(e)
    return runs


def median_of(entries, key):
    values = [float(e[key]) for e in entries if key in e and not e.get("error_occurred")]
    return statistics.median(values) if values else None


def time_ms(entries):
    values = [float(e["real_time"]) * UNIT_MS.get(e.get("time_unit", "ns"), 1e-6)
              for e in entries if not e.get("error_occurred")]
    return statistics.median(values) if values else None


def fmt_ms(ms):
    if ms is None:
        return "—"
    if ms >= 1000:
        return f"{ms / 1000:.2f} s"
    if ms >= 10:
        return f"{ms:.0f} ms"
    return f"{ms:.1f} ms"


def fmt_size(n):
    return f"{n // 1000}k" if n % 1000 == 0 else str(n)


def machine():
    model = "?"
    try:
        with open("/proc/cpuinfo", encoding="utf-8") as h:
            for line in h:
                if line.startswith("model name"):
                    model = line.split(":", 1)[1].strip()
                    break
    except OSError:
        pass
    load = "?"
    try:
        with open("/proc/loadavg", encoding="utf-8") as h:
            load = " ".join(h.read().split()[:3])
    except OSError:
        pass
    return f"{os.cpu_count()} cores (nproc), {model}, load average {load} when the table was made, {platform.system()} {platform.release()}"


def main():
    results, reps = sys.argv[1], sys.argv[2] if len(sys.argv) > 2 else "?"
    data = load(results)
    # The run's date: when its last result file was written.
    stamps = [os.path.getmtime(os.path.join(results, f)) for f in os.listdir(results) if f.endswith(".json")]
    when = datetime.datetime.fromtimestamp(max(stamps) if stamps else 0, datetime.timezone.utc)
    print(f"Run of {when.strftime('%Y-%m-%d %H:%M UTC')} on {machine()}; every figure is the median of {reps} repetitions.")
    print()
    print("| figure | size | time | baseline | ratio | goal | holds |")
    print("|---|---|---|---|---|---|---|")
    failed = []
    used = set()
    for fig in FIGURES:
        runs = runs_of(data.get(fig["bench"], []))
        per_production = {}
        for n in fig["sizes"]:
            pattern = re.compile(fig["pattern"].format(n=n))
            name = next((r for r in runs if pattern.search(r)), None)
            entries = runs.get(name, [])
            if name:
                used.add((fig["bench"], name))
            ms = time_ms(entries) if entries else None
            base = median_of(entries, fig["baseline"]) if "baseline" in fig and entries else None
            cells = [fig["name"], fmt_size(n), fmt_ms(ms), fmt_ms(base) if "baseline" in fig else "—"]
            if fig.get("cpu") and entries:
                cpu = [float(e["cpu_time"]) * UNIT_MS.get(e.get("time_unit", "ns"), 1e-6)
                       for e in entries if "cpu_time" in e and not e.get("error_occurred")]
                if cpu:
                    cells[2] += f" (CPU {fmt_ms(statistics.median(cpu))})"
            goals, holds = [], []
            if "ratio" in fig:
                key, limit = fig["ratio"]
                ratio = median_of(entries, key) if entries else None
                cells.append("—" if ratio is None else f"{ratio:.2f}×")
                goals.append(f"ratio ≤ {limit}×")
                ok = ratio is not None and ratio <= limit
                holds.append(ok)
                if not ok:
                    failed.append(f"{fig['name']} at {fmt_size(n)}: ratio " + ("missing" if ratio is None else f"{ratio:.2f}"))
            else:
                cells.append("—")
            if "goal" in fig and fig["goal"][0] == n:
                goals.append(f"≤ {fmt_ms(fig['goal'][1])}")
                holds.append(ms is not None and ms <= fig["goal"][1])
            statuses = sorted({int(e["exit_status"]) for e in entries if e.get("exit_status")})
            if statuses:
                cells[2] += " (exit " + "/".join(str(x) for x in statuses) + ")"
            if "memory" in fig and fig["memory"][0] == n:
                peak = median_of(entries, "pico_MB") if entries else None
                cells[2] += "" if peak is None else f", {peak:.0f} MB"
                goals.append(f"≤ {fig['memory'][1]:.0f} MB")
                holds.append(peak is not None and peak <= fig["memory"][1])
            cells.append(", ".join(goals) or "—")
            cells.append("—" if not holds else ("yes" if all(holds) else "no"))
            print("| " + " | ".join(cells) + " |")
            if ms is not None:
                per_production[n] = 1000.0 * ms / n
        # Per-production cost across the sizes (a ratio goal).
        costs = [per_production.get(n) for n in fig["sizes"]]
        spread = max(costs) / min(costs) if all(c is not None for c in costs) else None
        ok = spread is not None and spread <= FLAT_GOAL
        if not ok:
            failed.append(f"{fig['name']} per production: spread " + ("missing" if spread is None else f"{spread:.2f}"))
        print("| " + " | ".join([
            f"{fig['name']}, per production",
            "/".join(fmt_size(n) for n in fig["sizes"]),
            " / ".join("—" if c is None else f"{c:.0f} µs" for c in costs),
            "—",
            "—" if spread is None else f"{spread:.2f}× (largest/smallest)",
            f"≤ {FLAT_GOAL:.2f}×",
            "yes" if ok else "no",
        ]) + " |")

    print()
    print("Other benchmarks (median wall time of the repetitions):")
    print()
    print("| program | benchmark | time |")
    print("|---|---|---|")
    for bench in sorted(data):
        runs = runs_of(data[bench])
        if not runs:
            print(f"| {bench} | (no results: see {bench}.log) | — |")
            continue
        for name, entries in runs.items():
            if (bench, name) in used:
                continue
            errors = [e for e in entries if e.get("error_occurred")]
            shown = f"error: {errors[0].get('error_message', '')}" if errors and len(errors) == len(entries) else fmt_ms(time_ms(entries))
            print(f"| {bench} | {name} | {shown} |")

    print()
    if failed:
        print("Ratio goals missed: " + "; ".join(failed) + ".")
        return 1
    print("Every ratio goal holds.")
    return 0


if __name__ == "__main__":
    sys.exit(main())
