#!/usr/bin/env python3
"""Times whole commands against each other, interleaved: every round runs each side once (in
turns, the order swapped every round), so load from elsewhere on the machine falls on both.

    interleaved.py LABEL RUNS WARMUP RESULTS LOG -- PREPARE COMMAND [PREPARE COMMAND ...]

PREPARE is run by the shell before each timed run of its COMMAND, outside the timing ("" for
none); COMMAND is split like a shell word list and started without a shell. Appends one line
per side to RESULTS: LABEL, side index, median wall seconds, mean CPU seconds (user + system
of the command and its children). Each run's figures go to LOG."""
import os
import shlex
import statistics
import subprocess
import sys
import time


def timed(command):
    start = time.perf_counter()
    quiet = [(os.POSIX_SPAWN_OPEN, fd, os.devnull, os.O_WRONLY, 0) for fd in (1, 2)]
    pid = os.posix_spawnp(command[0], command, os.environ, file_actions=quiet)
    _, status, usage = os.wait4(pid, 0)
    wall = time.perf_counter() - start
    if os.waitstatus_to_exitcode(status) != 0:
        sys.exit(f"interleaved.py: {shlex.join(command)} failed ({status})")
    return wall, usage.ru_utime + usage.ru_stime


def main():
    label, runs, warmup, results, log = sys.argv[1:6]
    assert sys.argv[6] == "--"
    rest = sys.argv[7:]
    sides = [(rest[i], shlex.split(rest[i + 1])) for i in range(0, len(rest), 2)]
    walls = [[] for _ in sides]
    cpus = [[] for _ in sides]
    with open(log, "a") as out:
        for round_ in range(int(warmup) + int(runs)):
            order = list(range(len(sides)))
            if round_ % 2:
                order.reverse()
            for i in order:
                prepare, command = sides[i]
                if prepare:
                    subprocess.run(prepare, shell=True, check=True)
                wall, cpu = timed(command)
                if round_ >= int(warmup):
                    walls[i].append(wall)
                    cpus[i].append(cpu)
                out.write(f"{label}\t{i}\t{'warmup' if round_ < int(warmup) else round_}\t"
                          f"{wall:.4f}\t{cpu:.4f}\n")
    with open(results, "a") as out:
        for i in range(len(sides)):
            out.write(f"{label}\t{i}\t{statistics.median(walls[i]):.4f}\t"
                      f"{statistics.mean(cpus[i]):.4f}\n")


main()
