#!/usr/bin/env python3
"""Measures whole runs of transpose against the floor program and checks them against the
budgets: the instructions executed beyond the floor's, per output byte, for runs of sizes 50
and 100, and the wall time and peak memory of a run of size 100, each run with its input from
a file and its output to a file. Also checks that the program's own code makes no heap
allocation. Exits with status 1 when a figure is over its budget, and names it.

Usage: run_benchmarks.py [BUILD_DIR] [--runs N] [--gate]   (BUILD_DIR: the bench preset's, by
default). --gate leaves out the wall time, which a loaded machine makes too noisy to fail on,
and checks only the figures that do not depend on the load: CI's budget gate.
"""

import argparse
import ctypes
import os
import re
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

SIZES = (50, 100)  # the instructions are measured for each; the rest for the largest
WARMUP_RUNS = 50

# The budgets, against the floor's figures. The instructions are those beyond the floor's,
# which leaves out the start and end of a process that both make, per byte of output.
MAX_INSTRUCTIONS_PER_BYTE = 8.5
MAX_TIME_RATIO = 1.2
MAX_EXTRA_MEMORY_KIB = 1024

ALLOCATION = re.compile(
    r"^(__libc_)?(malloc|calloc|realloc|reallocarray|memalign|aligned_alloc|posix_memalign|"
    r"valloc|pvalloc)$|^operator new")


def redirections(input_path, output_path):
    return [
        (os.POSIX_SPAWN_OPEN, 0, input_path, os.O_RDONLY, 0),
        (os.POSIX_SPAWN_OPEN, 1, output_path, os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o644),
    ]


def spawn(program, input_path, output_path):
    """Runs the program as hyperfine -N would, without a shell, with standard input and output
    on the files. Returns the wall time in seconds."""
    start = time.perf_counter()
    pid = os.posix_spawn(program[0], program, os.environ,
                         file_actions=redirections(input_path, output_path))
    _, status = os.waitpid(pid, 0)
    elapsed = time.perf_counter() - start
    if os.waitstatus_to_exitcode(status) != 0:
        sys.exit(f"{program[0]} failed with status {status}")
    return elapsed


def time_runs(programs, input_path, scratch, runs):
    """The median wall times of the programs, run in turns so that a change in the machine's
    load meets them alike."""
    times = [[] for _ in programs]
    for round_number in range(WARMUP_RUNS + runs):
        for index, program in enumerate(programs):
            elapsed = spawn(program, input_path, os.path.join(scratch, f"out{index}"))
            if round_number >= WARMUP_RUNS:
                times[index].append(elapsed)
    return [statistics.median(t) for t in times]


LIBC = ctypes.CDLL(None, use_errno=True)
LIBC.ptrace.argtypes = [ctypes.c_long, ctypes.c_long, ctypes.c_void_p, ctypes.c_void_p]
LIBC.ptrace.restype = ctypes.c_long
PTRACE_TRACEME, PTRACE_CONT, PTRACE_SETOPTIONS = 0, 7, 0x4200
PTRACE_O_TRACEEXIT, PTRACE_O_EXITKILL, PTRACE_EVENT_EXIT = 0x40, 0x100000, 6


def peak_memory(program, input_path, output_path):
    """The process's peak resident memory in KiB (VmHWM), read as it exits. The rusage of a
    child would not do: it keeps the high-water mark of the parent's memory from before the
    exec."""
    pid = os.fork()
    if pid == 0:
        try:
            os.dup2(os.open(input_path, os.O_RDONLY), 0)
            os.dup2(os.open(output_path, os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o644), 1)
            LIBC.ptrace(PTRACE_TRACEME, 0, None, None)
            os.execv(program[0], program)
        finally:
            os._exit(127)
    os.waitpid(pid, 0)  # stopped at the exec
    LIBC.ptrace(PTRACE_SETOPTIONS, pid, None, PTRACE_O_TRACEEXIT | PTRACE_O_EXITKILL)
    LIBC.ptrace(PTRACE_CONT, pid, None, None)
    peak = None
    while True:
        _, status = os.waitpid(pid, 0)
        if not os.WIFSTOPPED(status):
            if os.waitstatus_to_exitcode(status) != 0 or peak is None:
                sys.exit(f"{program[0]} failed with status {status}")
            return peak
        if status >> 8 == signal.SIGTRAP | PTRACE_EVENT_EXIT << 8:
            with open(f"/proc/{pid}/status") as lines:
                peak = next(int(line.split()[1]) for line in lines if line.startswith("VmHWM:"))
            LIBC.ptrace(PTRACE_CONT, pid, None, None)
        else:
            LIBC.ptrace(PTRACE_CONT, pid, None, ctypes.c_void_p(os.WSTOPSIG(status)))


def callgrind(program, input_path, scratch, name):
    """Runs the whole process once under callgrind. Returns the instructions executed and the
    path of the profile."""
    profile = os.path.join(scratch, f"{name}.callgrind")
    with open(input_path) as source, open(os.path.join(scratch, f"{name}.out"), "w") as sink:
        subprocess.run(["valgrind", "--tool=callgrind", f"--callgrind-out-file={profile}", *program],
                       stdin=source, stdout=sink, stderr=subprocess.DEVNULL, check=True)
    with open(profile) as lines:
        for line in lines:
            if line.startswith(("summary:", "totals:")):
                return int(line.split()[1]), profile
    sys.exit(f"no instruction count in {profile}")


def call_graph(profile):
    """The calls recorded in a callgrind profile, as a map from caller to callees."""
    names = {}
    calls = {}
    caller = callee = None

    def name_of(reference):
        match = re.match(r"\((\d+)\)(?: (.*))?", reference)
        if not match:
            return reference
        if match.group(2) is not None:
            names[match.group(1)] = match.group(2)
        return names[match.group(1)]

    with open(profile) as lines:
        for line in lines:
            if line.startswith("fn="):
                caller = name_of(line[3:].rstrip("\n"))
            elif line.startswith("cfn="):
                callee = name_of(line[4:].rstrip("\n"))
            elif line.startswith("calls=") and caller is not None:
                calls.setdefault(caller, set()).add(callee)
    return calls


def heap_allocations(profile):
    """The allocation functions reached from main on, and the callers of allocation functions
    outside of that (the C library's start-up)."""
    calls = call_graph(profile)
    reached, pending = set(), ["main"]
    while pending:
        function = pending.pop()
        if function not in reached:
            reached.add(function)
            pending.extend(calls.get(function, ()))
    from_main = sorted(f for f in reached if ALLOCATION.search(f))
    start_up = sorted(caller for caller, callees in calls.items()
                      if caller not in reached and any(ALLOCATION.search(c) for c in callees))
    return from_main, start_up


def write_input(scratch, size):
    """The input of a run of `size`: the size, then a line for each of the two pauses."""
    path = os.path.join(scratch, f"input{size}")
    with open(path, "w") as source:
        source.write(f"{size}\n\n\n")
    return path


def verdict(within):
    return "within budget" if within else "OVER BUDGET"


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("build_dir", nargs="?", default="build/bench")
    parser.add_argument("--runs", type=int, default=1000, help="timed runs of each program")
    parser.add_argument("--gate", action="store_true",
                        help="no wall time: only the figures that the machine's load leaves alone")
    arguments = parser.parse_args()
    if shutil.which("valgrind") is None:
        sys.exit("valgrind is needed: apt-get install valgrind")

    transpose = [os.path.join(arguments.build_dir, "transpose")]
    floor_path = os.path.join(arguments.build_dir, "bench", "transpose_floor")
    instructions = {}  # size: (output bytes, transpose's instructions, the floor's)
    with tempfile.TemporaryDirectory() as scratch:
        output_path = os.path.join(scratch, "output")
        for size in SIZES:
            input_path = write_input(scratch, size)
            spawn(transpose, input_path, output_path)
            output_bytes = os.path.getsize(output_path)
            floor = [floor_path, str(output_bytes)]
            program_instructions, profile = callgrind(transpose, input_path, scratch, "transpose")
            floor_instructions, _ = callgrind(floor, input_path, scratch, "floor")
            instructions[size] = (output_bytes, program_instructions, floor_instructions)

        # The other figures are those of the largest run, the last measured: its input, its
        # floor and its profile.
        size = SIZES[-1]
        print(f"Whole runs of sizes {', '.join(map(str, SIZES))}: "
              f"{', '.join(f'{instructions[n][0]}' for n in SIZES)} bytes written to a file",
              flush=True)
        if not arguments.gate:
            print(f"timing {arguments.runs} runs of each of size {size} ...", flush=True)
            program_time, floor_time = time_runs([transpose, floor], input_path, scratch,
                                                 arguments.runs)
        program_memory = max(peak_memory(transpose, input_path, output_path) for _ in range(5))
        floor_memory = max(peak_memory(floor, input_path, output_path) for _ in range(5))
        from_main, start_up = heap_allocations(profile)

    above_floor = {n: (p - f) / b for n, (b, p, f) in instructions.items()}
    memory_ratio = program_memory / floor_memory
    extra_memory = program_memory - floor_memory
    within = {f"instructions at size {n}": above_floor[n] <= MAX_INSTRUCTIONS_PER_BYTE
              for n in SIZES}
    within["peak memory"] = extra_memory <= MAX_EXTRA_MEMORY_KIB
    within["heap allocations"] = not from_main

    print()
    print(f"{'':30}{'transpose':>14}{'floor':>14}{'ratio':>9}")
    if not arguments.gate:
        time_ratio = program_time / floor_time
        within["wall time"] = time_ratio <= MAX_TIME_RATIO
        print(f"{f'median wall time (ms), {size}':30}{program_time * 1e3:14.3f}"
              f"{floor_time * 1e3:14.3f}{time_ratio:9.3f}")
    for n in SIZES:
        _, program_instructions, floor_instructions = instructions[n]
        print(f"{f'instructions (callgrind), {n}':30}{program_instructions:14,}"
              f"{floor_instructions:14,}{program_instructions / floor_instructions:9.2f}")
    print(f"{f'peak memory (KiB), {size}':30}{program_memory:14,.0f}{floor_memory:14,.0f}"
          f"{memory_ratio:9.3f}")
    print()
    if not arguments.gate:
        print(f"wall time: {time_ratio:.3f} x the floor's median "
              f"(budget {MAX_TIME_RATIO} x): {verdict(within['wall time'])}")
    for n in SIZES:
        output_bytes, program_instructions, floor_instructions = instructions[n]
        print(f"instructions at size {n}: {above_floor[n]:.2f} per output byte beyond the "
              f"floor's, {program_instructions / output_bytes:.2f} in all "
              f"(budget {MAX_INSTRUCTIONS_PER_BYTE} beyond the floor's, "
              f"{floor_instructions + int(MAX_INSTRUCTIONS_PER_BYTE * output_bytes):,} in all): "
              f"{verdict(within[f'instructions at size {n}'])}")
    print(f"peak memory: {extra_memory:+,.0f} KiB against the floor, {memory_ratio:.3f} x "
          f"(budget +{MAX_EXTRA_MEMORY_KIB} KiB): {verdict(within['peak memory'])}")
    print(f"heap allocations from main on: {', '.join(from_main) or 'none'} (budget none): "
          f"{verdict(within['heap allocations'])}; "
          f"before main, by the C library's start-up: {', '.join(start_up) or 'none'}")
    over = [figure for figure, met in within.items() if not met]
    if over:
        print(f"over budget: {', '.join(over)}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
