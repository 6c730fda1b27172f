#!/usr/bin/env bash
# What making a full backup durable costs: `corvane ... /a backup /e` into an empty folder as a
# whole process, against the same program with syncfs made a no-op (an LD_PRELOAD shim built
# here), the two in turns in one run.
#
#   bench/durability_bench.sh [BUILD=build] [WORKDIR=/tmp/corvane-durability-bench] [RUNS=5] [FILES=100000]
#
# WORKDIR must be missing or empty; the tree is removed at the end. Prints the median wall
# times and the cost of the end-of-pass flush as a share of the full backup.
set -euo pipefail
here=$(dirname "$(realpath "$0")")

build=$(realpath "${1:-build}")
work=${2:-/tmp/corvane-durability-bench}
runs=${3:-5}
files=${4:-100000}

corvane=$build/corvane
make_tree=$build/bench/make_tree
for tool in "$corvane" "$make_tree"; do
  [ -x "$tool" ] || { echo "durability_bench: $tool is missing (build corvane and make_tree)" >&2; exit 1; }
done
command -v cc >/dev/null || { echo "durability_bench: a C compiler is needed for the shim" >&2; exit 1; }
if [ -e "$work" ] && [ -n "$(ls -A "$work")" ]; then
  echo "durability_bench: $work exists and is not empty" >&2
  exit 1
fi
mkdir -p "$work"
work=$(realpath "$work")

# The other side: the same program whose syncfs returns at once.
printf 'int syncfs(int fd) { (void)fd; return 0; }\n' >"$work/nosync.c"
cc -shared -fPIC -O2 -o "$work/nosync.so" "$work/nosync.c"

unset DISPLAY WAYLAND_DISPLAY
export HOME=$work/home XDG_CONFIG_HOME=$work/config
mkdir -p "$XDG_CONFIG_HOME/Marrowfield"
chmod 700 "$XDG_CONFIG_HOME" "$XDG_CONFIG_HOME/Marrowfield"
printf 'Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\Software\\Marrowfield\\Corvane\\Settings\\General]\n"CheckUpdates"=dword:00000000\n' \
  >"$XDG_CONFIG_HOME/Marrowfield/Corvane.reg"

"$make_tree" "$work/src" "$files" 0 >/dev/null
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
  "$fresh" "$run" "$fresh" "env LD_PRELOAD=$work/nosync.so $run"

python3 - "$results" <<'EOF'
import sys
rows = [line.rstrip("\n").split("\t") for line in open(sys.argv[1])]
durable, plain = float(rows[0][2]), float(rows[1][2])
print(f"{rows[0][0]}: durable {durable:.2f} s, without syncfs {plain:.2f} s, "
      f"flush cost {100 * (durable / plain - 1):+.1f}% of a full backup")
EOF
rm -rf "$work/src" "$work/backup"
