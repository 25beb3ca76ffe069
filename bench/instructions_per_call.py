#!/usr/bin/env python3
"""Instructions per page call in the UI and web processes, shell beside bare: a figure that moves
only when the code does.

Timings on a small machine drift by tens of percent over hours and differ by several percent
between two starts of the same program, which hides the few percent a change to the call path
is worth. This counts instructions instead. Each program runs twice under Valgrind's callgrind
tool on the workload of bench/cpu_per_call.py, with SHORT and then SHORT + CALLS sequential echo
calls after the same warm-up; each process's counters are dumped once the page reports the last
call. The difference of the two counts divided by CALLS is the count per call: start-up, warm-up
and the dump cancel out. Work that follows the clock rather than the calls (timers) counts too,
as it does in the real program; under Valgrind a call takes some milliseconds.

    python3 bench/instructions_per_call.py [--transport message|request] [--calls 2000]
                                           [--short 1000]
                                           [--bare plain,shellHeaders,protocol,registry]

On the request transport the bare program runs once per way of calling given (see
bench/side_by_side.js): "plain" (one header), "shellHeaders" (the four headers the shell's page
sends), "protocol" (those headers also read natively, answered with the result header) and
"registry" (that call kept in a callback registry as invoke keeps it; by default not run).
Needs valgrind. Starts its own Xvfb screen unless DISPLAY is set. Not a test: nothing here is
asserted.
"""

import argparse
import glob
import os
import shlex
import shutil
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "e2e"))
sys.path.insert(0, HERE)

from cpu_per_call import serve_workload  # noqa: E402
from harness import Shell, ensure_display  # noqa: E402
from side_by_side import Session, bench_programs, descendants  # noqa: E402

# Under Valgrind a web process starts in seconds, not milliseconds.
TIMEOUT = 1800


def valgrind_wrapper(session, binary, out_dir):
    """A script that starts `binary` under callgrind, following the web process (not the network
    process, whose calls do not pass through)."""
    command = ["valgrind", "--tool=callgrind", "--trace-children=yes",
               "--trace-children-skip=*NetworkProcess*,*bwrap*,*xdg-dbus-proxy*",
               "--callgrind-out-file=%s/callgrind.%%p" % out_dir, binary]
    path = os.path.join(session.home, "under-callgrind")
    with open(path, "w") as handle:
        handle.write("#!/bin/sh\nexec %s\n" % " ".join(shlex.quote(part) for part in command))
    os.chmod(path, 0o755)
    return path


def process_kind(pid, ui_pid):
    """The kind of a process: "ui", "web" or None. Under Valgrind every process is named after
    the tool, so the web process is found by its command line."""
    if pid == ui_pid:
        return "ui"
    try:
        with open("/proc/%d/cmdline" % pid, "rb") as handle:
            command = handle.read().decode(errors="replace")
    except OSError:
        return None
    return "web" if "WebKitWebProcess" in command else None


def dumped_total(path):
    """The instruction total of one callgrind dump file."""
    with open(path) as handle:
        for line in handle:
            if line.startswith(("totals:", "summary:")):
                return int(line.split()[1])
    raise ValueError("no totals in %s" % path)


def dump_counters(pids, out_dir):
    """Asks callgrind in each process for a dump and waits until each file is complete."""
    for pid in pids:
        subprocess.run(["callgrind_control", "--dump", str(pid)], stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL, check=False)
    totals = {}
    deadline = time.monotonic() + 120
    while len(totals) < len(pids) and time.monotonic() < deadline:
        for pid in pids:
            for path in glob.glob("%s/callgrind.%d.*" % (out_dir, pid)):
                try:
                    totals[pid] = dumped_total(path)
                except (OSError, ValueError):
                    pass  # still being written
        time.sleep(0.5)
    return totals


def count_once(binary, transport, calls, bare_call):
    """Instructions of the UI and web processes from start to the last of CALLS calls."""
    session = Session()
    session.setUp()
    out_dir = os.path.join(session.home, "callgrind")
    os.makedirs(out_dir)
    try:
        serve_workload(session, transport, calls, bare_call)
        env = session.shell_env()
        # The sandbox's helper cannot run under Valgrind.
        env["WEBKIT_DISABLE_SANDBOX_THIS_IS_DANGEROUS"] = "1"
        program = Shell(env, session.home, valgrind_wrapper(session, binary, out_dir))
        session._shells.append(program)
        program.start()
        session.site.wait_report("ready", timeout=TIMEOUT)
        session.site.wait_report("done", timeout=TIMEOUT)
        kinds = {pid: process_kind(pid, program.pid) for pid in descendants(program.pid)}
        kinds = {pid: kind for pid, kind in kinds.items() if kind is not None}
        totals = dump_counters(list(kinds), out_dir)
        return {kinds[pid]: total for pid, total in totals.items()}
    finally:
        session.tearDown()


def per_call(binary, transport, short, calls, bare_call):
    before = count_once(binary, transport, short, bare_call)
    after = count_once(binary, transport, short + calls, bare_call)
    return {kind: (after[kind] - before[kind]) / calls for kind in after if kind in before}


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--transport", choices=("message", "request"), default="request")
    parser.add_argument("--calls", type=int, default=2000)
    parser.add_argument("--short", type=int, default=1000)
    parser.add_argument("--bare", default="plain,shellHeaders,protocol")
    parser.add_argument("--build", default=os.path.join(HERE, "..", "build", "test"))
    args = parser.parse_args()
    if shutil.which("valgrind") is None or shutil.which("callgrind_control") is None:
        sys.exit("needs valgrind (the Debian package valgrind)")
    programs = bench_programs(args.build)
    runs = [("shell", programs["shell"], "plain")]
    bare_calls = args.bare.split(",") if args.transport == "request" else ["plain"]
    runs += [("bare " + way, programs["bare"], way) for way in bare_calls]
    ensure_display()
    print("| %s transport, instructions per call (%d calls after %d) | UI | web | UI + web |"
          % (args.transport, args.calls, args.short))
    print("|---|---|---|---|")
    for name, binary, bare_call in runs:
        counts = per_call(binary, args.transport, args.short, args.calls, bare_call)
        ui, web = counts.get("ui", 0), counts.get("web", 0)
        print("| %s | %.1fk | %.1fk | %.1fk |" % (name, ui / 1000, web / 1000, (ui + web) / 1000),
              flush=True)


if __name__ == "__main__":
    main()
