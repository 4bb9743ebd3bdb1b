#!/usr/bin/env bash
# Runs two builds of the engine benchmark side by side: ROUNDS interleaved rounds, then the
# median ns per sample and channel of each case for both, and their ratio.
# Usage: tools/bench-compare.sh BEFORE_BENCH AFTER_BENCH [ROUNDS] [FILTER]
set -euo pipefail
before="$1" after="$2" rounds="${3:-5}" filter="${4:-BlockProcessing}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
for ((k = 0; k < rounds; ++k)); do
    for side in before after; do
        "${!side}" --benchmark_filter="$filter" --benchmark_format=csv --benchmark_min_time=0.2 \
            2> /dev/null > "$work/$side.$k.csv"
    done
done
python3 - "$work" "$rounds" <<'PY'
import csv, statistics, sys, glob, os
work, rounds = sys.argv[1], int(sys.argv[2])
def load(side):
    runs = {}
    for k in range(rounds):
        with open(os.path.join(work, f"{side}.{k}.csv")) as f:
            lines = [l for l in f if l.startswith('"') or l.startswith("name")]
        for row in csv.DictReader(lines):
            label = row.get("label") or row["name"]
            runs.setdefault(label, {"ns": [], "passes": []})
            runs[label]["ns"].append(float(row["ns/sample/ch"]) * 1e9)
            if row.get("passes/solve"):
                runs[label]["passes"].append(float(row["passes/solve"]))
    return runs
b, a = load("before"), load("after")
print(f"{'case':<16}{'before ns':>11}{'after ns':>11}{'speed-up':>10}{'passes':>9}")
for label in b:
    if label not in a:
        continue
    nb, na = statistics.median(b[label]["ns"]), statistics.median(a[label]["ns"])
    passes = f"{statistics.median(a[label]['passes']):.2f}" if a[label]["passes"] else "-"
    print(f"{label:<16}{nb:>11.1f}{na:>11.1f}{nb / na:>9.2f}x{passes:>9}")
PY
