#!/usr/bin/env python3
"""Measures whole runs of transpose against the floor program and checks them against the
budgets: wall time, instructions executed and peak memory, for one run of size 100 with its
input from a file and its output to a file. Also checks that the program's own code makes
no heap allocation. Exits with status 1 when a figure is over its budget, and names it.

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

SIZE = 100
INPUT = f"{SIZE}\n\n\n"  # the size, then a line for each of the two pauses
WARMUP_RUNS = 50

# The budgets, against the floor's figures.
MAX_INSTRUCTIONS_PER_BYTE = 10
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
    with tempfile.TemporaryDirectory() as scratch:
        input_path = os.path.join(scratch, "input")
        with open(input_path, "w") as source:
            source.write(INPUT)
        spawn(transpose, input_path, os.path.join(scratch, "output"))
        output_bytes = os.path.getsize(os.path.join(scratch, "output"))
        floor = [os.path.join(arguments.build_dir, "bench", "transpose_floor"), str(output_bytes)]

        print(f"Whole runs of size {SIZE}: {output_bytes} bytes written to a file", flush=True)
        if not arguments.gate:
            print(f"timing {arguments.runs} runs of each ...", flush=True)
            program_time, floor_time = time_runs([transpose, floor], input_path, scratch,
                                                 arguments.runs)
        output_path = os.path.join(scratch, "output")
        program_memory = max(peak_memory(transpose, input_path, output_path) for _ in range(5))
        floor_memory = max(peak_memory(floor, input_path, output_path) for _ in range(5))
        program_instructions, profile = callgrind(transpose, input_path, scratch, "transpose")
        floor_instructions, _ = callgrind(floor, input_path, scratch, "floor")
        from_main, start_up = heap_allocations(profile)

    instruction_ratio = program_instructions / floor_instructions
    per_byte = program_instructions / output_bytes
    memory_ratio = program_memory / floor_memory
    extra_memory = program_memory - floor_memory
    within = {
        "instructions": per_byte <= MAX_INSTRUCTIONS_PER_BYTE,
        "peak memory": extra_memory <= MAX_EXTRA_MEMORY_KIB,
        "heap allocations": not from_main,
    }

    print()
    print(f"{'':24}{'transpose':>14}{'floor':>14}{'ratio':>9}")
    if not arguments.gate:
        time_ratio = program_time / floor_time
        within["wall time"] = time_ratio <= MAX_TIME_RATIO
        print(f"{'median wall time (ms)':24}{program_time * 1e3:14.3f}{floor_time * 1e3:14.3f}"
              f"{time_ratio:9.3f}")
    print(f"{'instructions (callgrind)':24}{program_instructions:14,}{floor_instructions:14,}"
          f"{instruction_ratio:9.2f}")
    print(f"{'peak memory (KiB)':24}{program_memory:14,.0f}{floor_memory:14,.0f}"
          f"{memory_ratio:9.3f}")
    print()
    if not arguments.gate:
        print(f"wall time: {time_ratio:.3f} x the floor's median "
              f"(budget {MAX_TIME_RATIO} x): {verdict(within['wall time'])}")
    print(f"instructions: {per_byte:.2f} per output byte, {instruction_ratio:.2f} x the floor "
          f"(budget {MAX_INSTRUCTIONS_PER_BYTE} per byte, "
          f"{MAX_INSTRUCTIONS_PER_BYTE * output_bytes:,}): {verdict(within['instructions'])}")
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
