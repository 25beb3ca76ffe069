#!/usr/bin/env python3
"""Allocations per page call in the UI process: the shell beside the bare WebKitGTK program.

Runs the programs of bench/side_by_side.py on the workload of bench/cpu_per_call.py (echo calls
on one transport, after a warm-up), each with bench/allocation_counter.so preloaded, and reads
the UI process's count of allocations (malloc, calloc, realloc and the aligned forms, which C++'s
new and GLib's g_malloc end in) right before and right after CALLS calls. The difference over
CALLS is the figure: the UI process's allocations per call, start-up excluded. The count does not
depend on the machine's speed or load, so two runs agree to within a fraction of a call.

    python3 bench/allocations_per_call.py [--transport request|message] [--calls 5000]
                                          [--rounds 3] [--in-flight 1]
                                          [--bare plain|shellHeaders|protocol|registry|bridge]

Starts its own Xvfb screen unless DISPLAY is set. Not a test: nothing here is asserted.
"""

import argparse
import os
import signal
import statistics
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "e2e"))
sys.path.insert(0, HERE)

from harness import Shell, ensure_display, wait_until  # noqa: E402
from cpu_per_call import serve_workload  # noqa: E402
from side_by_side import (  # noqa: E402
    Session, add_call_arguments, add_round_arguments, bench_programs, interleaved, machine_line)

COUNT_SIGNAL = signal.SIGRTMIN + 7  # the counter's signal (bench/allocation_counter.c)


def allocations(pid, base):
    """The process's allocations so far, as the preloaded counter writes them on its signal."""
    path = "%s.%d" % (base, pid)
    try:
        os.unlink(path)
    except FileNotFoundError:
        pass
    os.kill(pid, COUNT_SIGNAL)

    def read():
        try:
            with open(path) as handle:
                text = handle.read()
        except FileNotFoundError:
            return None
        return int(text) if text.endswith("\n") else None
    return wait_until(read, 60, 0.01, "the allocation count of %d" % pid)


def run_once(binary, counter, transport, calls, bare_call, width):
    session = Session()
    session.setUp()
    try:
        serve_workload(session, transport, calls, bare_call, width)
        base = os.path.join(session.home, "allocations")
        env = dict(session.shell_env(), LD_PRELOAD=counter, ALLOCATION_COUNT_FILE=base)
        program = Shell(env, session.home, binary)
        session._shells.append(program)
        program.start()
        session.site.wait_report("ready", timeout=120)
        time.sleep(0.15)
        before = allocations(program.pid, base)
        session.site.wait_report("done", timeout=600)
        after = allocations(program.pid, base)
        return (after - before) / calls
    finally:
        session.tearDown()


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    add_call_arguments(parser, transport="request", bare="registry")
    add_round_arguments(parser, rounds=3, calls=5000)
    args = parser.parse_args()
    programs = bench_programs(args.build)
    counter = os.path.abspath(os.path.join(args.build, "bench", "allocation_counter.so"))
    if not os.path.exists(counter):
        sys.exit("no %s: build the test build's bench targets first" % counter)
    ensure_display()
    print(machine_line(), flush=True)
    results = {name: [] for name in programs}
    for round_number, name in interleaved(args.rounds):
        per_call = run_once(programs[name], counter, args.transport, args.calls, args.bare,
                            args.width)
        results[name].append(per_call)
        print("round %d %-5s %.1f UI allocations per call" % (round_number + 1, name, per_call),
              flush=True)
    print()
    print("| %s transport, %d calls, %d in flight, bare %s, %d rounds | UI allocations per call |"
          % (args.transport, args.calls, args.width, args.bare, args.rounds))
    print("|---|---|")
    for name, runs in results.items():
        print("| %s | %.1f (min %.1f, max %.1f) |"
              % (name, statistics.median(runs), min(runs), max(runs)))


if __name__ == "__main__":
    main()
