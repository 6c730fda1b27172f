#!/usr/bin/env bash
# Whole-process timing of saving a large session: `corvane /f FILE /s Home /a backup /d` loads
# the session, makes Home its default and saves it again, then ends without a window. Timed in
# turns with the same start without /d (loading alone) and with `cp` of the same file (a
# standard tool that reads and writes the same bytes), for several sizes, so that the save's
# share shows whether it grows in step with the entries. The save's wall time includes
# flushing the file to the disk, which a busy disk stretches; its CPU time does not.
#
#   bench/session_save_bench.sh [BUILD=build] [WORKDIR=/tmp/corvane-session-bench] [RUNS=5] [ENTRIES...]
set -euo pipefail
here=$(dirname "$(realpath "$0")")

build=$(realpath "${1:-build}")
work=${2:-/tmp/corvane-session-bench}
runs=${3:-5}
shift $(($# < 3 ? $# : 3))
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(10000 20000 40000)

program=$build/corvane
[ -x "$program" ] || { echo "session_save_bench.sh: $program is missing (build corvane)" >&2; exit 1; }
command -v python3 >/dev/null || { echo "session_save_bench.sh: python3 is missing" >&2; exit 1; }
if [ -e "$work" ] && [ -n "$(ls -A "$work")" ]; then
  echo "session_save_bench.sh: $work exists and is not empty" >&2
  exit 1
fi
mkdir -p "$work"
work=$(realpath "$work")
# The program remembers the saved file in a registry store of its own, not the user's.
export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config
mkdir -p "$XDG_CONFIG_HOME"
unset DISPLAY WAYLAND_DISPLAY

# One set "Home" with ENTRIES entries, written the way the program writes it (so a save
# leaves the same file behind).
make_session() {
  python3 - "$1" "$2" <<'PY'
import sys
path, entries = sys.argv[1], int(sys.argv[2])
lines = ['<?xml version="1.0"?>', '<SESSION version="003">', "<ACTIVESET>0</ACTIVESET>", "<SET>",
         "<NAME>Home</NAME>", "<ACTIVEACTION>0</ACTIVEACTION>",
         "<LASTDESTINATIONFOLDER>/media/backup</LASTDESTINATIONFOLDER>"]
for i in range(entries):
    lines += ["<BACKUP>", f"<SOURCEFOLDER>/home/ann/projects/p{i:06d}</SOURCEFOLDER>",
              f"<DESTINATIONFOLDER>/media/backup/p{i:06d}</DESTINATIONFOLDER>",
              "<EXCLUDEFOLDERS>cache*; .git</EXCLUDEFOLDERS>", "<INCLUDEFILES>*.*</INCLUDEFILES>",
              "<EXCLUDEFILES>*.tmp</EXCLUDEFILES>", "<RECURSIVE>1</RECURSIVE>", "</BACKUP>"]
lines += ["<SCHEDULER>"] + [f"<{name}>0</{name}>" for name in (
    "ACTIVE", "ACTION", "CONDITION", "HOURLYMINUTES", "DAILYHOUR", "DAILYMINUTE", "WEEKLYHOUR",
    "WEEKLYMINUTE", "MONTHLYHOUR", "MONTHLYMINUTE", "WEEKDAY", "MONTHDAY", "SENDEMAIL")]
lines += ["<EMAIL/>", "</SCHEDULER>", "</SET>", "</SESSION>"]
with open(path, "w", newline="") as out:
    out.write("\r\n".join(lines) + "\r\n")
PY
}

results=$work/results.tsv
: >"$results"
for entries in "${sizes[@]}"; do
  session=$work/s$entries.cvn
  make_session "$session" "$entries"
  before=$(sha256sum <"$session")
  "$program" /f "$session" /s Home /a backup /d
  [ "$(sha256sum <"$session")" = "$before" ] ||
    echo "session_save_bench.sh: the saved file differs from the one loaded ($entries entries)" >&2
  python3 "$here/interleaved.py" "$entries" "$runs" 1 "$results" "$work/runs.log" -- \
    "" "$program /f $session /s Home /a backup /d" \
    "" "$program /f $session /s Home /a backup" \
    "" "cp $session $work/copy.cvn"
done

python3 - "$results" <<'PY'
import sys
rows = {}
for line in open(sys.argv[1]):
    label, side, wall, cpu = line.split("\t")
    rows.setdefault(int(label), {})[int(side)] = (float(wall), float(cpu))
print(f"{'':8}{'load+save':>18}{'load':>18}{'save':>18}{'cp':>9}{'save cpu s':>12}")
print(f"{'entries':>8}" + f"{'wall s':>9}{'cpu s':>9}" * 3 + f"{'wall s':>9}{'per 10k':>12}")
for entries in sorted(rows):
    both, load, cp = rows[entries][0], rows[entries][1], rows[entries][2]
    save = (both[0] - load[0], both[1] - load[1])
    print(f"{entries:>8}" + "".join(f"{w:9.3f}{c:9.3f}" for w, c in (both, load, save)) +
          f"{cp[0]:9.3f}{save[1] / entries * 10000:12.3f}")
PY
