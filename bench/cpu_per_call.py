#!/usr/bin/env python3
"""Where a page call's time goes: processor time per call in each process, shell beside bare.

Runs the programs of bench/side_by_side.py (build/test/bench/bench_shell and the bare WebKitGTK
program in its site mode) on a page that makes CALLS echo calls on one transport, and
reads each process's user and system time from /proc before and after them. Prints, per run, the
wall time per call as the page sees it and the processor time per call of the UI process, the
web process and the network process (all threads), then the medians over the rounds. On a
machine with few cores, calls per second with many calls in flight follow the total processor
time per call, so this shows which process a gap in bench/side_by_side.py comes from.

    python3 bench/cpu_per_call.py [--transport message|request] [--calls 5000] [--rounds 4]
                                  [--in-flight 1]
                                  [--bare plain|shellHeaders|protocol|registry|bridge]

With --in-flight N the page keeps N calls in flight at any time rather than awaiting each; on a
machine with cores to spare this shows which process's thread limits calls per second. With
--bare bridge the bare program's page runs the shell's own bridge scripts against its protocol
echo, so the shell beside it differs only in its native side.

Starts its own Xvfb screen unless DISPLAY is set. Not a test: nothing here is asserted.
"""

import argparse
import json
import os
import statistics
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "e2e"))
sys.path.insert(0, HERE)

from harness import Page, Shell, ensure_display, page  # noqa: E402
from side_by_side import (  # noqa: E402
    Session, add_call_arguments, add_round_arguments, bench_programs, descendants, interleaved,
    machine_line)

# The call of bench/side_by_side.js (the shell through its bridge, the bare program by a POST to
# "ipc" or a message it answers), timed over CALLS calls, WIDTH in flight, after a warm-up.
SCRIPT = """
window.addEventListener('load', async () => {
  const call = window.benchCall;
  // The warm-up: on the message page the shell's transport choice settles here, and both pages'
  // scripts reach the script engine's faster tiers, which the shell's larger ones take some two
  // thousand calls to do.
  for (let i = 0; i < 3000; i++) {
    await call({});
  }
  await report('ready', {});
  await new Promise((resolve) => setTimeout(resolve, 300));
  const start = performance.now();
  await window.benchInFlight(window.WIDTH, window.CALLS);
  await report('done', { us: ((performance.now() - start) * 1000) / window.CALLS });
});
"""

PROCESSES = {"WebKitWebProces": "web", "WebKitNetworkPr": "network"}

SCRIPTS = os.path.join(HERE, "..", "bridge", "scripts")


def bridge_scripts_for_bare():
    """The shell's first four page scripts, filled in as the shell fills them (the invoke key is the
    one the bare program checks), for the bare program's page: the bridge object is named
    __TALLYHOP_BENCH__ there, and in the shell's page, which has a bridge of its own, the scripts
    do nothing."""
    def source(name):
        with open(os.path.join(SCRIPTS, name)) as handle:
            return handle.read()
    sender = source("bridge_sender.js").replace(
        "__MESSAGE_ENCODER__", source("bridge_message_encoder.js")).replace(
        "__INVOKE_KEY__", json.dumps("bench"))
    metadata = source("bridge_metadata.js").replace(
        "__WINDOW_LABEL__", '"main"').replace("__WEBVIEW_LABEL__", '"main"')
    core = source("bridge_core.js").replace("/* __FREEZE_PROTOTYPE__ */", "")
    scripts = "\n".join([source("bridge_object.js"), sender, metadata, core])
    for name in ("__TALLYHOP__", "__TALLYHOP_SHELL__"):
        scripts = scripts.replace(name, name[:-2] + "_BENCH__")
    return "if (window.__TALLYHOP__ === undefined) {\n" + scripts + "\n}\n"


def processor_ticks(pid):
    """User plus system clock ticks per process kind, over the program's process tree."""
    ticks = {}
    for process in descendants(pid):
        try:
            with open("/proc/%d/stat" % process) as handle:
                stat = handle.read()
        except OSError:
            continue
        name = stat[stat.index("(") + 1:stat.rindex(")")]
        fields = stat.rsplit(")", 1)[1].split()
        kind = "ui" if process == pid else PROCESSES.get(name, "other")
        ticks[kind] = ticks.get(kind, 0) + int(fields[11]) + int(fields[12])
    return ticks


def serve_workload(session, transport, calls, bare_call="plain", width=1):
    """Puts the workload on the session's site: "/" moves on to the page of `transport`, which
    reports "ready" after a warm-up and "done" after CALLS more calls, WIDTH of them in flight at
    any time. `bare_call` is the bare program's way on the request transport: "plain",
    "shellHeaders", "protocol", "registry" or "bridge" (see bench/side_by_side.js)."""
    settings = json.dumps({"callOnly": True, "bareCall": bare_call})
    head = ("<script>window.CALLS = %d; window.WIDTH = %d; window.BENCH_SETTINGS = %s;</script>"
            % (calls, width, settings))
    if bare_call == "bridge":
        head += "<script src='/bare_bridge.js'></script>"
        session.site.pages["/bare_bridge.js"] = Page(bridge_scripts_for_bare().encode(),
                                                     "text/javascript")
    head += "<script src='/side_by_side.js'></script><script src='/cpu.js'></script>"
    if transport == "message":
        # The "ipc" scheme blocked, so the shell's calls take the message transport.
        session.site.pages["/message"] = Page(
            page("", head=head).body, headers={"Content-Security-Policy": "connect-src 'self'"})
    else:
        session.site.pages["/request"] = page("", head=head)
    session.site.pages["/"] = page("", head="<script>location.replace('/%s');</script>" % transport)
    session.site.pages["/cpu.js"] = Page(SCRIPT.encode(), "text/javascript")
    with open(os.path.join(HERE, "side_by_side.js"), "rb") as handle:
        session.site.pages["/side_by_side.js"] = Page(handle.read(), "text/javascript")


def run_once(binary, transport, calls, bare_call, width):
    session = Session()
    session.setUp()
    try:
        serve_workload(session, transport, calls, bare_call, width)
        program = Shell(session.shell_env(), session.home, binary)
        session._shells.append(program)
        program.start()
        session.site.wait_report("ready", timeout=120)
        time.sleep(0.15)
        before = processor_ticks(program.pid)
        wall = session.site.wait_report("done", timeout=600)["us"]
        after = processor_ticks(program.pid)
        per_call = 1e6 / os.sysconf("SC_CLK_TCK") / calls
        used = {kind: (after.get(kind, 0) - before.get(kind, 0)) * per_call for kind in after}
        return wall, used
    finally:
        session.tearDown()


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    add_call_arguments(parser, transport="message", bare="plain")
    add_round_arguments(parser, rounds=4, calls=5000)
    args = parser.parse_args()
    programs = bench_programs(args.build)
    ensure_display()
    print(machine_line(), flush=True)
    kinds = ("ui", "web", "network")
    results = {name: [] for name in programs}
    for round_number, name in interleaved(args.rounds):
        wall, used = run_once(programs[name], args.transport, args.calls, args.bare, args.width)
        results[name].append((wall, used))
        print("round %d %-5s wall %4.0f us/call; processor us/call: %s, total %.0f"
              % (round_number + 1, name, wall,
                 ", ".join("%s %.0f" % (kind, used.get(kind, 0)) for kind in kinds),
                 sum(used.values())), flush=True)
    print()
    print("| %s transport, %d calls, %d in flight, %d rounds | wall us/call | %s | total |"
          % (args.transport, args.calls, args.width, args.rounds, " | ".join(kinds)))
    print("|---|---|" + "---|" * len(kinds) + "---|")
    for name, runs in results.items():
        cells = [statistics.median(wall for wall, _ in runs)]
        cells += [statistics.median(used.get(kind, 0) for _, used in runs) for kind in kinds]
        cells.append(statistics.median(sum(used.values()) for _, used in runs))
        print("| %s | %s |" % (name, " | ".join("%.0f" % cell for cell in cells)))


if __name__ == "__main__":
    main()
