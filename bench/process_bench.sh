#!/usr/bin/env bash
# Whole-process backup benchmark: `corvane /f FILE /s SET /a backup /e`, timed from start to
# exit, against rsync and cp on the same trees in one run, the two sides in turns.
#
#   bench/process_bench.sh [BUILD=build] [WORKDIR=/tmp/corvane-process-bench] [RUNS=5] [SIZES...]
#
# SIZES defaults to "20000 100000" (small files, no large ones). WORKDIR must be missing or
# empty; the trees are removed at the end, the log of every run and the results stay. Prints one
# table of time ratios (medians of RUNS warm runs) and peak memory.
set -euo pipefail
here=$(dirname "$(realpath "$0")")

build=$(realpath "${1:-build}")
work=${2:-/tmp/corvane-process-bench}
runs=${3:-5}
shift $(( $# < 3 ? $# : 3 ))
sizes=("$@")
[ ${#sizes[@]} -eq 0 ] && sizes=(20000 100000)

corvane=$build/corvane
make_tree=$build/bench/make_tree
for tool in "$corvane" "$make_tree"; do
  [ -x "$tool" ] || { echo "process_bench: $tool is missing (build corvane and make_tree)" >&2; exit 1; }
done
for tool in rsync cp python3 /usr/bin/time; do
  command -v "$tool" >/dev/null || { echo "process_bench: $tool is missing (scripts/install-deps.sh)" >&2; exit 1; }
done
if [ -e "$work" ] && [ -n "$(ls -A "$work")" ]; then
  echo "process_bench: $work exists and is not empty" >&2
  exit 1
fi
mkdir -p "$work"
work=$(realpath "$work")
log=$work/runs.log
results=$work/results.tsv
: >"$results"

# The program runs without windows and with settings of its own: a home and a configuration
# folder inside the work folder, one with size-and-date comparison and one with checksums.
unset DISPLAY WAYLAND_DISPLAY
export HOME=$work/home
mkdir -p "$HOME"
seed_config() { # FOLDER COMPARETYPE
  mkdir -p "$1/Marrowfield"
  chmod 700 "$1" "$1/Marrowfield"
  printf 'Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\Software\\Marrowfield\\Corvane\\Settings\\General]\n"CompareType"=dword:%08x\n"CheckUpdates"=dword:00000000\n' \
    "$2" >"$1/Marrowfield/Corvane.reg"
  chmod 600 "$1/Marrowfield/Corvane.reg"
}
seed_config "$work/config-date" 0
seed_config "$work/config-crc" 1

session() { # FILE SOURCE DESTINATION
  cat >"$1" <<EOF
<?xml version="1.0"?>
<SESSION version="003">
<ACTIVESET>0</ACTIVESET>
<SET>
<NAME>Bench</NAME>
<ACTIVEACTION>0</ACTIVEACTION>
<BACKUP>
<SOURCEFOLDER>$2</SOURCEFOLDER>
<DESTINATIONFOLDER>$3</DESTINATIONFOLDER>
<EXCLUDEFOLDERS/>
<INCLUDEFILES>*.*</INCLUDEFILES>
<EXCLUDEFILES/>
<RECURSIVE>1</RECURSIVE>
</BACKUP>
</SET>
</SESSION>
EOF
}

# Both commands RUNS times in turns (after WARMUP untimed rounds), each after its preparation;
# appends "label<TAB>command index<TAB>median<TAB>cpu" rows.
measure() { # LABEL WARMUP PREPARE-A COMMAND-A PREPARE-B COMMAND-B
  local label=$1 warmup=$2
  shift 2
  python3 "$here/interleaved.py" "$label" "$runs" "$warmup" "$results" "$log" -- "$@"
}

# Peak resident memory in KiB of one run (GNU time's %M: the largest process's ru_maxrss).
peak_kib() {
  local out=$work/time.out
  /usr/bin/time -f %M -o "$out" "$@" >/dev/null 2>&1
  cat "$out"
}
median_peak() { # runs the command three times, prints the median peak in KiB
  local values=()
  for _ in 1 2 3; do values+=("$(peak_kib "$@")"); done
  printf '%s\n' "${values[@]}" | sort -n | sed -n 2p
}

# Before a full backup: an empty destination. Before a 1% round: the same files of the tool's
# backup copy made different again (one byte longer, a new time), so each run copies them back.
cat >"$work/fresh.sh" <<'EOF'
rm -rf "$1" && mkdir -p "$1" && sync
EOF
cat >"$work/stale.sh" <<'EOF'
cd "$1/src" && while IFS= read -r f; do printf x >>"$f"; done <"$2" && sync
EOF

for n in "${sizes[@]}"; do
  dir=$work/$n
  mkdir -p "$dir"
  "$make_tree" "$dir/src" "$n" 0 >/dev/null
  session "$dir/bench.cvn" "$dir/src" "$dir/corvane"
  session "$dir/empty.cvn" "$dir/empty" "$dir/corvane-empty"
  mkdir -p "$dir/empty"
  # Every 100th file of the tree, for the 1% rounds.
  (cd "$dir/src" && find . -type f | sort | sed -n '1~100p') >"$dir/changed.txt"

  run_corvane="$corvane /f $dir/bench.cvn /s Bench /a backup /e"
  run_rsync="rsync -a $dir/src $dir/rsync/"
  run_cp="cp -a $dir/src $dir/cp/"
  fresh() { echo "bash $work/fresh.sh $1"; }
  stale() { echo "bash $work/stale.sh $1 $dir/changed.txt"; }

  export XDG_CONFIG_HOME=$work/config-date
  echo "== $n files: full backup" >>"$log"
  measure "full-$n" 0 "$(fresh "$dir/corvane")" "$run_corvane" "$(fresh "$dir/cp")" "$run_cp"
  rsync -a "$dir/src" "$dir/rsync/" # the peer's copy for the rounds below
  echo "== $n files: no change" >>"$log"
  measure "same-$n" 1 "" "$run_corvane" "" "$run_rsync"
  echo "== $n files: 1% changed" >>"$log"
  measure "changed-$n" 0 "$(stale "$dir/corvane")" "$run_corvane" "$(stale "$dir/rsync")" "$run_rsync"
  first=$(head -1 "$dir/changed.txt")
  cmp -s "$dir/src/$first" "$dir/corvane/src/$first" && cmp -s "$dir/src/$first" "$dir/rsync/src/$first" ||
    { echo "process_bench: the 1% round left a stale copy of $first" >&2; exit 1; }

  peak_same=$(median_peak $run_corvane)
  peak_rsync=$(median_peak $run_rsync)
  rm -rf "$dir/corvane"
  peak_full=$(median_peak $run_corvane)
  rm -rf "$dir/cp" && mkdir -p "$dir/cp"
  peak_cp=$(median_peak $run_cp)
  peak_empty=$(median_peak $corvane /f "$dir/empty.cvn" /s Bench /a backup /e)

  export XDG_CONFIG_HOME=$work/config-crc
  echo "== $n files: checksum compare, no change" >>"$log"
  measure "crc-$n" 1 "" "$run_corvane" "" "rsync -a --checksum $dir/src $dir/rsync/"
  peak_crc=$(median_peak $run_corvane)

  printf 'peak-%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\n' "$n" "$peak_same" "$peak_full" "$peak_crc" \
    "$peak_empty" "$peak_rsync" "$peak_cp" "$(find "$dir/src" -type f | wc -l)" >>"$results"
  rm -rf "$dir"
done

python3 - "$results" <<'EOF'
import sys
rows = [line.rstrip("\n").split("\t") for line in open(sys.argv[1])]
time = {(r[0], int(r[1])): (float(r[2]), float(r[3])) for r in rows if not r[0].startswith("peak-")}
peak = {r[0][5:]: [int(v) for v in r[1:]] for r in rows if r[0].startswith("peak-")}
sizes = list(peak)

def ratio(label, n, cpu=False):
    a, b = time[(f"{label}-{n}", 0)], time[(f"{label}-{n}", 1)]
    return a[1] / b[1] if cpu else a[0] / b[0]

lines = [
    ("no change / rsync -a", "same", 1, 0.6),
    ("1% changed / rsync -a", "changed", 1, 0.7),
    ("full backup / cp -a", "full", 1, 1.10),
    ("checksum compare, no change / rsync -a --checksum", "crc", 1, 0.8),
]
head = "| Run | " + " | ".join(f"{int(n):,} files" for n in sizes) + " | Goal |"
print(head)
print("|---" * (len(sizes) + 2) + "|")
for name, label, _, goal in lines[:3]:
    print(f"| {name} | " + " | ".join(f"{ratio(label, n):.2f}" for n in sizes) + f" | <= {goal} |")
per_file = {n: max(peak[n][0], peak[n][1], peak[n][2]) * 1024 / peak[n][6] for n in sizes}
print("| peak memory per listed file | " + " | ".join(f"{per_file[n]:.0f} bytes" for n in sizes)
      + " | <= 300 bytes |")
name, label, _, goal = lines[3]
print(f"| {name} | " + " | ".join(f"{ratio(label, n):.2f}" for n in sizes) + f" | <= {goal} |")
print()
print("Time ratios: median wall time of corvane / the tool's, run in turns, warm cache.")
print("Peak memory per listed file: corvane's largest peak RSS of the no-change, full and")
print("checksum runs (GNU time %M, median of 3 runs each), in bytes, divided by the files in the")
print("tree; nothing subtracted. For comparison, without the program's fixed part:")
for n in sizes:
    same, full, crc, empty, rsync, cp, files = peak[n]
    print(f"  {int(n):,} files: peak RSS no change {same / 1024:.1f} MiB, full {full / 1024:.1f} MiB,"
          f" checksum {crc / 1024:.1f} MiB; an empty set {empty / 1024:.1f} MiB, so"
          f" {(max(same, full, crc) - empty) * 1024 / files:.0f} bytes per file above it;"
          f" rsync {rsync / 1024:.1f} MiB (largest process), cp {cp / 1024:.1f} MiB")
print("CPU (user + system, mean) of corvane / rsync's processes:")
for n in sizes:
    print(f"  {int(n):,} files: no change {ratio('same', n, True):.2f},"
          f" 1% changed {ratio('changed', n, True):.2f},"
          f" checksum {ratio('crc', n, True):.2f}; full backup / cp -a {ratio('full', n, True):.2f}")
EOF
echo "(every run: $log)"
