#!/usr/bin/env python3
"""What the sandbox costs: the shell started with it and without it (TALLYHOP_DISABLE_SANDBOX=1),
one after the other in each round, on the end-to-end tests' local site. Start is the time from
launching the shell to its page's first report (the page's own load, over the same HTTPS path);
memory is the private memory (Private_Clean + Private_Dirty) of the shell and every process below
it (bubblewrap, the D-Bus proxy, the web and network processes) once the page has loaded and settled, and of the
web process alone. Prints the median, min and max of each over the rounds.

    python3 bench/sandbox_cost.py [--rounds 5] [--build build/test]

Starts its own Xvfb screen unless DISPLAY is set. Not a test: nothing here is asserted.
"""

import argparse
import os
import statistics
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "e2e"))

from harness import ShellTestCase, descendants, ensure_display, page, web_processes  # noqa: E402

PAGE = page("<p>Loaded</p><script>report('loaded', performance.now())</script>")
SETTLE_SECONDS = 2


class Session(ShellTestCase):
    def runTest(self):
        pass


def private_kib(pid):
    """Memory the process alone holds: unlike Pss it does not depend on how many other programs
    on the machine map the same libraries."""
    total = 0
    try:
        with open("/proc/%d/smaps_rollup" % pid) as handle:
            for line in handle:
                if line.startswith(("Private_Clean:", "Private_Dirty:")):
                    total += int(line.split()[1])
    except OSError:
        pass
    return total


def one_run(sandboxed):
    session = Session()
    session.setUp()
    try:
        session.site.pages["/"] = PAGE
        env = {} if sandboxed else {"TALLYHOP_DISABLE_SANDBOX": "1"}
        started = time.monotonic()
        shell = session.shell(**env).start()
        session.site.wait_report("loaded", timeout=60)
        start_ms = (time.monotonic() - started) * 1000
        time.sleep(SETTLE_SECONDS)
        processes = [shell.pid] + descendants(shell.pid)
        total = sum(private_kib(pid) for pid in processes) / 1024
        web = sum(private_kib(pid) for pid in web_processes(shell.pid)) / 1024
        return start_ms, total, web, len(processes)
    finally:
        session.tearDown()


def summary(values, unit):
    return "median %7.1f %s  (min %7.1f, max %7.1f)" % (statistics.median(values), unit,
                                                        min(values), max(values))


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--rounds", type=int, default=5)
    parser.add_argument("--build", default=os.path.join(HERE, "..", "build", "test"))
    options = parser.parse_args()
    os.environ.setdefault("TALLYHOP_BINARY", os.path.join(options.build, "tallyhop"))
    ensure_display()
    results = {True: [], False: []}
    for round_index in range(options.rounds):
        order = (True, False) if round_index % 2 == 0 else (False, True)
        for sandboxed in order:
            results[sandboxed].append(one_run(sandboxed))
    for sandboxed in (True, False):
        runs = results[sandboxed]
        print("%s (%d processes)" % ("sandboxed  " if sandboxed else "unsandboxed", runs[0][3]))
        print("  start to page loaded: " + summary([r[0] for r in runs], "ms "))
        print("  memory, all processes: " + summary([r[1] for r in runs], "MiB"))
        print("  memory, web process:   " + summary([r[2] for r in runs], "MiB"))


if __name__ == "__main__":
    main()
