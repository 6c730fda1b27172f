#!/usr/bin/env bash
# What verified copies cost: `corvane ... /a backup /e` into an empty folder as a whole process,
# with "Verify copies" on against the same program with it off, the two in turns in one run.
#
#   bench/verify_bench.sh [BUILD=build] [WORKDIR=/tmp/corvane-verify-bench] [RUNS=5] [FILES=20000] [LARGE_FILES=3]
#
# WORKDIR must be missing or empty; the tree is removed at the end. Prints the median wall
# times and the verified backup's time as a ratio of the plain one (goal: at most 1.6).
set -euo pipefail
here=$(dirname "$(realpath "$0")")

build=$(realpath "${1:-build}")
work=${2:-/tmp/corvane-verify-bench}
runs=${3:-5}
files=${4:-20000}
large=${5:-3}

corvane=$build/corvane
make_tree=$build/bench/make_tree
for tool in "$corvane" "$make_tree"; do
  [ -x "$tool" ] || { echo "verify_bench: $tool is missing (build corvane and make_tree)" >&2; exit 1; }
done
if [ -e "$work" ] && [ -n "$(ls -A "$work")" ]; then
  echo "verify_bench: $work exists and is not empty" >&2
  exit 1
fi
mkdir -p "$work"
work=$(realpath "$work")

unset DISPLAY WAYLAND_DISPLAY
export HOME=$work/home
# One settings store per side; they differ in VerifyCopies alone.
for side in plain verify; do
  store=$work/config-$side/Marrowfield
  mkdir -p "$store"
  chmod 700 "$work/config-$side" "$store"
  verify=$([ $side = verify ] && echo 1 || echo 0)
  printf 'Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\Software\\Marrowfield\\Corvane\\Settings\\General]\n"CheckUpdates"=dword:00000000\n\n[HKEY_CURRENT_USER\\Software\\Marrowfield\\Corvane\\Settings\\Actions]\n"VerifyCopies"=dword:0000000%s\n' \
    "$verify" >"$store/Corvane.reg"
done

"$make_tree" "$work/src" "$files" "$large" >/dev/null
cat >"$work/bench.cvn" <<EOF
<?xml version="1.0"?>
<SESSION version="003">
<ACTIVESET>0</ACTIVESET>
<SET>
<NAME>Bench</NAME>
<ACTIVEACTION>0</ACTIVEACTION>
<BACKUP>
<SOURCEFOLDER>$work/src</SOURCEFOLDER>
<DESTINATIONFOLDER>$work/backup</DESTINATIONFOLDER>
<EXCLUDEFOLDERS/>
<INCLUDEFILES>*.*</INCLUDEFILES>
<EXCLUDEFILES/>
<RECURSIVE>1</RECURSIVE>
</BACKUP>
</SET>
</SESSION>
EOF
printf 'rm -rf "$1" && mkdir -p "$1" && sync\n' >"$work/fresh.sh"

run="$corvane /f $work/bench.cvn /s Bench /a backup /e"
fresh="bash $work/fresh.sh $work/backup"
results=$work/results.tsv
python3 "$here/interleaved.py" "full-$files" "$runs" 0 "$results" "$work/runs.log" -- \
  "$fresh" "env XDG_CONFIG_HOME=$work/config-plain $run" \
  "$fresh" "env XDG_CONFIG_HOME=$work/config-verify $run"

python3 - "$results" <<'EOF'
import sys
rows = [line.rstrip("\n").split("\t") for line in open(sys.argv[1])]
plain, verified = float(rows[0][2]), float(rows[1][2])
print(f"{rows[0][0]}: plain {plain:.2f} s, verified {verified:.2f} s, "
      f"ratio {verified / plain:.2f}x (goal <= 1.6x)")
EOF
rm -rf "$work/src" "$work/backup"
