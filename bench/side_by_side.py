#!/usr/bin/env python3
"""The shell beside a bare WebKitGTK program, on the same page over the same HTTPS path.

Each round starts both programs one after the other (A B, then B A, and so on) on the local test
site of the end-to-end tests, behind its proxy. Both load https://tallyhop.app/, which runs
bench/side_by_side.js: echo calls on the message transport ("/" has a content security policy
that blocks the "ipc" scheme), then on the request transport (the page "/request"). The shell is
build/test/bench/bench_shell, the test build plus one echo command; the bare program is
build/test/bench/bare_webkit_roundtrip in its site mode, in a window of the shell's opening size
so that both draw the same area. Times come from the page's own clock, memory from /proc.
The request round trip is also measured with the bare program sending the four headers the
shell's page sends on every call (and answering their preflight as the shell does): the same
page-side protocol work without the shell; and once more with the bare program reading those
headers and the address natively and answering with the result header that the page reads: the
least program that speaks the shell's request protocol, whose calls in flight are timed too; and
last with that program keeping invoke's page-side callback registry: two callbacks per call in a
Map, both removed when either runs.
Calls in flight make ten times CALLS calls at each width. Prints, per figure, the median, min
and max of each program over the rounds and of the ratio shell / bare paired per round.

    python3 bench/side_by_side.py [--rounds 9] [--calls 1000] [--build build/test]

Both programs run on the cores the bench itself may use (`taskset -c 2-5 python3 ...` reserves
them); the output starts with the command, the core set, the processor and the load average
before the run and ends with the load average after it, so that a figure can be reproduced.

Starts its own Xvfb screen unless DISPLAY is set. Not a test: nothing here is asserted.
"""

import argparse
import os
import statistics
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "e2e"))

from harness import Page, Shell, ShellTestCase, ensure_display, page  # noqa: E402

# Argument and answer sizes, and how many calls of each size one run makes.
PAYLOADS = [(1000, 200), (10_000, 100), (100_000, 20), (1_000_000, 5), (10_000_000, 3)]


class Session(ShellTestCase):
    def runTest(self):
        pass


def descendants(pid):
    children = {}
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open("/proc/%s/stat" % entry) as handle:
                fields = handle.read().rsplit(")", 1)[1].split()
        except OSError:
            continue
        children.setdefault(int(fields[1]), []).append(int(entry))
    found, queue = [], [pid]
    while queue:
        current = queue.pop()
        found.append(current)
        queue.extend(children.get(current, []))
    return found


def status_kib(pid, field):
    with open("/proc/%d/status" % pid) as handle:
        for line in handle:
            if line.startswith(field + ":"):
                return int(line.split()[1])
    return 0


def pss_kib(pid):
    try:
        with open("/proc/%d/smaps_rollup" % pid) as handle:
            for line in handle:
                if line.startswith("Pss:"):
                    return int(line.split()[1])
    except OSError:
        pass
    return 0


def memory(pid):
    return {"ui_peak_rss": status_kib(pid, "VmHWM") / 1024.0,
            "all_pss": sum(pss_kib(p) for p in descendants(pid)) / 1024.0}


def run_once(binary, calls):
    """One start of one program; the figures of that run."""
    session = Session()
    session.setUp()
    try:
        settings = "<script>window.BENCH_SETTINGS = %s;</script>" % (
            '{"calls": %d, "payloads": %s}' % (calls, [list(p) for p in PAYLOADS]))
        scripts = settings + "<script src='/side_by_side.js'></script>"
        session.site.pages["/"] = Page(page("", head=scripts).body,
                                       headers={"Content-Security-Policy": "connect-src 'self'"})
        session.site.pages["/request"] = page("", head=scripts)
        with open(os.path.join(HERE, "side_by_side.js"), "rb") as handle:
            session.site.pages["/side_by_side.js"] = Page(handle.read(), "text/javascript")
        program = Shell(session.shell_env(), session.home, binary)
        session._shells.append(program)
        started = time.time() * 1000.0
        program.start()
        loaded = session.site.wait_report("loaded", timeout=120)
        figures = {"start": loaded["at"] - started}
        for name, value in memory(program.pid).items():
            figures[name + "_loaded"] = value
        for transport in ("message", "request"):
            if session.site.reports_of("failed"):
                raise RuntimeError("%s: %s" % (binary, session.site.reports_of("failed")))
            result = session.site.wait_report(transport, timeout=600)
            for name, value in result.items():
                figures[transport + "_" + name] = value
        for name, value in memory(program.pid).items():
            figures[name + "_end"] = value
        return figures
    finally:
        session.tearDown()


ROWS = [
    ("start", "start: exec to load event (ms)"),
    ("ui_peak_rss_loaded", "UI peak RSS at load (MiB)"),
    ("all_pss_loaded", "UI + web + network PSS at load (MiB)"),
    ("ui_peak_rss_end", "UI peak RSS after the run (MiB)"),
    ("all_pss_end", "UI + web + network PSS after the run (MiB)"),
]
for _transport in ("message", "request"):
    ROWS.append((_transport + "_sequential", "%s: sequential round trip (us)" % _transport))
    if _transport == "request":
        ROWS.append(("request_sequentialShellHeaders",
                     "request: sequential round trip, bare sending the shell's four headers (us)"))
        ROWS.append(("request_sequentialProtocol",
                     "request: sequential round trip, bare also reading them and answering with "
                     "the result header (us)"))
        ROWS.append(("request_sequentialRegistry",
                     "request: sequential round trip, bare speaking the protocol through invoke's "
                     "callback registry (us)"))
    for _width in (1, 10, 100, 1000):
        ROWS.append(("%s_inflight%d" % (_transport, _width),
                     "%s: calls/s, %d in flight" % (_transport, _width)))
        if _transport == "request":
            ROWS.append(("request_inflightProtocol%d" % _width,
                         "request: calls/s, %d in flight, bare speaking the protocol" % _width))
            ROWS.append(("request_inflightRegistry%d" % _width,
                         "request: calls/s, %d in flight, bare through invoke's callback registry"
                         % _width))
    for _size, _ in PAYLOADS:
        label = "%d KB" % (_size // 1000) if _size < 1_000_000 else "%d MB" % (_size // 1_000_000)
        ROWS.append(("%s_payload%d" % (_transport, _size),
                     "%s: %s argument + answer (ms)" % (_transport, label)))


def summary(values):
    return statistics.median(values), min(values), max(values)


def number(value):
    if value >= 1000:
        return "%.0f" % value
    if value >= 10:
        return "%.1f" % value
    return "%.2f" % value


def print_table(runs):
    print("| figure | shell median (min-max) | bare median (min-max) | shell/bare median "
          "(min-max) |")
    print("|---|---|---|---|")
    for key, label in ROWS:
        shell = [r["shell"][key] for r in runs]
        bare = [r["bare"][key] for r in runs]
        ratios = [s / b for s, b in zip(shell, bare) if b]
        cells = []
        for values, digits in ((shell, None), (bare, None), (ratios, 3)):
            mid, low, high = summary(values)
            if digits:
                cells.append("%.3f (%.3f-%.3f)" % (mid, low, high))
            else:
                cells.append("%s (%s-%s)" % (number(mid), number(low), number(high)))
        print("| %s | %s |" % (label, " | ".join(cells)))


def bench_programs(build):
    """The shell and the bare program of a test build; exits when one is missing."""
    programs = {"shell": os.path.join(build, "bench", "bench_shell"),
                "bare": os.path.join(build, "bench", "bare_webkit_roundtrip")}
    for path in programs.values():
        if not os.access(path, os.X_OK):
            sys.exit("missing %s: build the test build first" % path)
    return programs


def add_round_arguments(parser, rounds, calls):
    """The options every side-by-side bench takes: rounds, calls and the test build."""
    parser.add_argument("--rounds", type=int, default=rounds)
    parser.add_argument("--calls", type=int, default=calls)
    parser.add_argument("--build", default=os.path.join(HERE, "..", "build", "test"))


def add_call_arguments(parser, transport, bare):
    """The options of the benches that time one way of calling: its transport, how many calls
    are in flight, and how the bare program calls on the request transport."""
    parser.add_argument("--transport", choices=("message", "request"), default=transport)
    parser.add_argument("--in-flight", type=int, default=1, dest="width",
                        help="calls in flight at any time (default 1: sequential)")
    parser.add_argument("--bare",
                        choices=("plain", "shellHeaders", "protocol", "registry", "bridge"),
                        default=bare,
                        help="the bare program's way of calling on the request transport")


def machine_line():
    """The command, the cores the programs may use, the processor and the load average now."""
    cores = sorted(os.sched_getaffinity(0))
    model = ""
    try:
        with open("/proc/cpuinfo") as handle:
            model = next((line.split(":", 1)[1].strip() for line in handle
                          if line.startswith("model name")), "")
    except OSError:
        pass
    return ("command: %s; cores %s (%d of %d online); %s; load average %s"
            % (" ".join([os.path.basename(sys.executable)] + sys.argv), core_list(cores),
               len(cores), os.cpu_count(), model or "processor unknown", load_average()))


def core_list(cores):
    """Core numbers as ranges: [0, 1, 2, 5] -> "0-2,5"."""
    ranges, start = [], None
    for index, core in enumerate(cores):
        if start is None:
            start = core
        if index + 1 == len(cores) or cores[index + 1] != core + 1:
            ranges.append(str(start) if start == core else "%d-%d" % (start, core))
            start = None
    return ",".join(ranges)


def load_average():
    return " ".join("%.2f" % value for value in os.getloadavg())


def interleaved(rounds):
    """(round number, program name) in the order the programs run: A B, then B A, and so on."""
    for round_number in range(rounds):
        order = ("shell", "bare") if round_number % 2 == 0 else ("bare", "shell")
        for name in order:
            yield round_number, name


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    add_round_arguments(parser, rounds=9, calls=1000)
    args = parser.parse_args()
    programs = bench_programs(args.build)
    ensure_display()
    print(machine_line(), flush=True)
    runs = [{} for _ in range(args.rounds)]
    for round_number, name in interleaved(args.rounds):
        figures = runs[round_number][name] = run_once(programs[name], args.calls)
        print("round %d %s: start %.0f ms, request %.0f us, message %.0f us"
              % (round_number + 1, name, figures["start"], figures["request_sequential"],
                 figures["message_sequential"]), file=sys.stderr, flush=True)
    print("%d rounds (A B, B A, ...), %d calls per sequential round, load average after: %s"
          % (args.rounds, args.calls, load_average()))
    print()
    print_table(runs)


if __name__ == "__main__":
    main()
