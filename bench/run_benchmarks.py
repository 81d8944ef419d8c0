#!/usr/bin/env python3
"""Measures whole runs of transpose against the floor program and checks them against the
budgets: the instructions executed beyond the floor's, per cell of the printouts, for runs of
sizes 50 and 100 and of the largest size the program accepts, and the wall time and peak memory
of a run of the largest size, each run with its input from a file and its output to a file.
Also checks that the program's own code makes no heap allocation. Exits with status 1 when a
figure is over its budget, and names it.

Usage: run_benchmarks.py [BUILD_DIR] [--runs N] [--gate] [--figures FILE]   (BUILD_DIR: the
bench preset's, by default). --gate leaves out the wall time, which a loaded machine makes too
noisy to fail on, and checks only the figures that do not depend on the load: CI's budget gate.
--figures writes the figures into FILE, in place of those of the same compiler's build there.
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

# Typical sizes of a run, each measured where the program accepts it; its largest size is
# measured as well, by the tests' model of the run. The instructions are measured for each
# size; the rest at the largest.
TYPICAL_SIZES = (50, 100)
WARMUP_RUNS = 50

# The budgets, against the floor's figures. The instructions are those beyond the floor's,
# which leaves out the start and end of a process that both make, per cell of the printouts:
# the work of a run grows with its cells, and a cell of more bytes must not dilute it. One
# budget for every compiler, with room over what the plain code takes by each: it fails a cell
# that costs twice its work, or one formatted by the C library's formatted output, and leaves
# the last few instructions alone (bench/README.md).
MAX_INSTRUCTIONS_PER_CELL = 50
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


def model_facts(build_dir):
    """The facts of a run that the tests' model holds, as the bench build prints them: a map
    from name to number."""
    printed = subprocess.run([os.path.join(build_dir, "bench", "transpose_model_facts")],
                             capture_output=True, text=True, check=True).stdout
    return {name: int(value) for name, value in (line.split() for line in printed.splitlines())}


def compiler(build_dir):
    """The compiler of the build, as CMake names it, with its version."""
    with open(os.path.join(build_dir, "bench", "compiler")) as name:
        return name.read().strip()


def sizes_measured(facts):
    largest = facts["LargestSize"]
    return tuple(sorted({n for n in TYPICAL_SIZES if n <= largest} | {largest}))


def spaced(number):
    """A count with its thousands spaced, as the documents write it."""
    return f"{number:,}".replace(",", " ")


def figures_table(build, sizes, instructions, cells, memory, time_figures, from_main):
    """The figures of a measurement as a section of Markdown, marked for its compiler's build."""
    name = build.split()[0]
    lines = [f"<!-- the figures of the {name} build, written by make bench -->",
             f"Measured by `make bench` with {build} on {os.cpu_count()} cores (load average "
             f"{os.getloadavg()[0]:.2f} at the end), for runs of sizes "
             f"{', '.join(map(str, sizes))}:",
             "",
             "| measure | transpose | floor | against the floor | budget |",
             "|---|---|---|---|---|"]
    if time_figures:
        program_time, floor_time, runs = time_figures
        lines.append(f"| median wall time, size {sizes[-1]}, {runs} runs each | "
                     f"{program_time * 1e3:.3f} ms | {floor_time * 1e3:.3f} ms | "
                     f"{program_time / floor_time:.3f} × | {MAX_TIME_RATIO} × |")
    for n in sizes:
        output_bytes, program_instructions, floor_instructions = instructions[n]
        extra = program_instructions - floor_instructions
        lines.append(f"| instructions for the whole process, size {n} | "
                     f"{spaced(program_instructions)} | {spaced(floor_instructions)} | "
                     f"{extra / cells[n]:.2f} per cell ({extra / output_bytes:.2f} per output "
                     f"byte) | {MAX_INSTRUCTIONS_PER_CELL} per cell "
                     f"({spaced(floor_instructions + MAX_INSTRUCTIONS_PER_CELL * cells[n])}"
                     f" in all) |")
    program_memory, floor_memory = memory
    lines.append(f"| peak memory, size {sizes[-1]} | {program_memory:.0f} KiB | "
                 f"{floor_memory:.0f} KiB | {program_memory - floor_memory:+.0f} KiB | "
                 f"+{MAX_EXTRA_MEMORY_KIB} KiB |")
    lines.append(f"| heap allocations from `main` on, size {sizes[-1]} | "
                 f"{', '.join(from_main) or 'none'} | | | none |")
    lines.append(f"<!-- end of the figures of the {name} build -->")
    return name, "\n".join(lines) + "\n"


def write_figures(path, name, section):
    """Puts `section` in place of the figures of the same compiler's build in the file at
    `path`, or after the last figures there when it has none yet."""
    with open(path) as document:
        text = document.read()
    marked = re.compile(rf"<!-- the figures of the {re.escape(name)} build.*?"
                        rf"<!-- end of the figures of the {re.escape(name)} build -->\n", re.S)
    if marked.search(text):
        text = marked.sub(lambda _: section, text)
    else:
        ends = list(re.finditer(r"<!-- end of the figures of the .*? build -->\n", text))
        if not ends:
            sys.exit(f"{path} has no place for the figures")
        text = text[:ends[-1].end()] + "\n" + section + text[ends[-1].end():]
    with open(path, "w") as document:
        document.write(text)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("build_dir", nargs="?", default="build/bench")
    parser.add_argument("--runs", type=int, default=1000, help="timed runs of each program")
    parser.add_argument("--gate", action="store_true",
                        help="no wall time: only the figures that the machine's load leaves alone")
    parser.add_argument("--figures", metavar="FILE",
                        help="writes the figures into FILE, in place of the same compiler's")
    arguments = parser.parse_args()
    if shutil.which("valgrind") is None:
        sys.exit("valgrind is needed: apt-get install valgrind")

    build = compiler(arguments.build_dir)
    facts = model_facts(arguments.build_dir)
    sizes = sizes_measured(facts)
    cells = {n: facts["Printouts"] * n * n for n in sizes}
    transpose = [os.path.join(arguments.build_dir, "transpose")]
    floor_path = os.path.join(arguments.build_dir, "bench", "transpose_floor")
    instructions = {}  # size: (output bytes, transpose's instructions, the floor's)
    with tempfile.TemporaryDirectory() as scratch:
        output_path = os.path.join(scratch, "output")
        for size in sizes:
            input_path = write_input(scratch, size)
            spawn(transpose, input_path, output_path)
            output_bytes = os.path.getsize(output_path)
            floor = [floor_path, str(output_bytes)]
            program_instructions, profile = callgrind(transpose, input_path, scratch, "transpose")
            floor_instructions, _ = callgrind(floor, input_path, scratch, "floor")
            instructions[size] = (output_bytes, program_instructions, floor_instructions)

        # The other figures are those of the largest run, the last measured: its input, its
        # floor and its profile.
        size = sizes[-1]
        print(f"Whole runs of sizes {', '.join(map(str, sizes))}: "
              f"{', '.join(f'{instructions[n][0]}' for n in sizes)} bytes written to a file",
              flush=True)
        time_figures = None
        if not arguments.gate:
            print(f"timing {arguments.runs} runs of each of size {size} ...", flush=True)
            time_figures = (*time_runs([transpose, floor], input_path, scratch, arguments.runs),
                            arguments.runs)
        program_memory = max(peak_memory(transpose, input_path, output_path) for _ in range(5))
        floor_memory = max(peak_memory(floor, input_path, output_path) for _ in range(5))
        from_main, start_up = heap_allocations(profile)

    above_floor = {n: (p - f) / cells[n] for n, (_, p, f) in instructions.items()}
    memory_ratio = program_memory / floor_memory
    extra_memory = program_memory - floor_memory
    within = {f"instructions at size {n}": above_floor[n] <= MAX_INSTRUCTIONS_PER_CELL
              for n in sizes}
    within[f"peak memory at size {size}"] = extra_memory <= MAX_EXTRA_MEMORY_KIB
    within["heap allocations"] = not from_main

    print()
    print(f"{'':30}{'transpose':>14}{'floor':>14}{'ratio':>9}")
    if time_figures:
        program_time, floor_time, _ = time_figures
        time_ratio = program_time / floor_time
        within["wall time"] = time_ratio <= MAX_TIME_RATIO
        print(f"{f'median wall time (ms), {size}':30}{program_time * 1e3:14.3f}"
              f"{floor_time * 1e3:14.3f}{time_ratio:9.3f}")
    for n in sizes:
        _, program_instructions, floor_instructions = instructions[n]
        print(f"{f'instructions (callgrind), {n}':30}{program_instructions:14,}"
              f"{floor_instructions:14,}{program_instructions / floor_instructions:9.2f}")
    print(f"{f'peak memory (KiB), {size}':30}{program_memory:14,.0f}{floor_memory:14,.0f}"
          f"{memory_ratio:9.3f}")
    print()
    if time_figures:
        print(f"wall time: {time_ratio:.3f} x the floor's median "
              f"(budget {MAX_TIME_RATIO} x): {verdict(within['wall time'])}")
    for n in sizes:
        output_bytes, program_instructions, floor_instructions = instructions[n]
        extra = program_instructions - floor_instructions
        print(f"instructions at size {n}: {above_floor[n]:.2f} per cell beyond the floor's "
              f"({extra / output_bytes:.2f} per output byte), "
              f"{program_instructions / cells[n]:.2f} in all by {build} (budget "
              f"{MAX_INSTRUCTIONS_PER_CELL} per cell beyond the floor's, "
              f"{floor_instructions + MAX_INSTRUCTIONS_PER_CELL * cells[n]:,} in all): "
              f"{verdict(within[f'instructions at size {n}'])}")
    print(f"peak memory at size {size}: {extra_memory:+,.0f} KiB against the floor, "
          f"{memory_ratio:.3f} x (budget +{MAX_EXTRA_MEMORY_KIB} KiB): "
          f"{verdict(within[f'peak memory at size {size}'])}")
    print(f"heap allocations from main on: {', '.join(from_main) or 'none'} (budget none): "
          f"{verdict(within['heap allocations'])}; "
          f"before main, by the C library's start-up: {', '.join(start_up) or 'none'}")
    if arguments.figures:
        write_figures(arguments.figures,
                      *figures_table(build, sizes, instructions, cells,
                                     (program_memory, floor_memory), time_figures, from_main))
        print(f"figures written into {arguments.figures}")
    over = [figure for figure, met in within.items() if not met]
    if over:
        print(f"over budget: {', '.join(over)}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
