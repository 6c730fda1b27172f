#!/usr/bin/env bash
# Whole-process timing of the View Log window filling its list from a long log: the program
# that opens the window offscreen on the log and exits once the list is filled and sorted,
# against the same program on a log with no entries (its fixed start-up and exit) and against
# `sort -r` over the same file, all in turns.
#
#   bench/log_view_bench.sh [BUILD=build] [WORKDIR=/tmp/corvane-log-view-bench] [RUNS=5] [LINES=100000]
set -euo pipefail
here=$(dirname "$(realpath "$0")")

build=$(realpath "${1:-build}")
work=${2:-/tmp/corvane-log-view-bench}
runs=${3:-5}
lines=${4:-100000}

program=$build/bench/log_view_bench
[ -x "$program" ] || { echo "log_view_bench.sh: $program is missing (build log_view_bench)" >&2; exit 1; }
command -v python3 >/dev/null || { echo "log_view_bench.sh: python3 is missing" >&2; exit 1; }
if [ -e "$work" ] && [ -n "$(ls -A "$work")" ]; then
  echo "log_view_bench.sh: $work exists and is not empty" >&2
  exit 1
fi
mkdir -p "$work"
work=$(realpath "$work")
# The window keeps its placement and filter in a registry store of its own, not the user's.
export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config
mkdir -p "$XDG_CONFIG_HOME"
export QT_QPA_PLATFORM=offscreen

log=$work/corvane.log
empty=$work/empty.log
"$program" --make "$log" "$lines"
printf 'Corvane [LOGVERSION 002]\r\n-\r\n' >"$empty"
echo "log_view_bench: $lines entries, $(du -h "$log" | cut -f1), rows shown: $("$program" "$log")"

results=$work/results.tsv
: >"$results"
/usr/bin/python3 "$here/interleaved.py" view "$runs" 1 "$results" "$work/runs.log" -- \
  "" "$program $log" \
  "" "$program $empty" \
  "" "sort -r $log"

python3 - "$results" "$lines" <<'PY'
import sys
rows = {}
for line in open(sys.argv[1]):
    label, side, wall, cpu = line.split("\t")
    rows[int(side)] = (float(wall), float(cpu))
full, empty, sort = rows[0], rows[1], rows[2]
print(f"{'':34}{'wall s':>9}{'cpu s':>9}")
print(f"{'window, ' + sys.argv[2] + ' entries':34}{full[0]:9.3f}{full[1]:9.3f}")
print(f"{'window, no entries':34}{empty[0]:9.3f}{empty[1]:9.3f}")
print(f"{'sort -r, same file':34}{sort[0]:9.3f}{sort[1]:9.3f}")
fill = full[0] - empty[0]
print(f"filling the list: {fill:.3f} s wall ({fill / sort[0]:.1f}x sort -r); "
      f"whole process {full[0] / sort[0]:.1f}x sort -r")
PY
