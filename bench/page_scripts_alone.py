#!/usr/bin/env python3
"""What a call's page scripts cost on their own, with no transport under them.

Runs the bare WebKitGTK program of bench/side_by_side.py on a page whose fetch() answers every
"ipc" request in the page itself: it builds the request as fetch does (the headers checked and
copied) and answers with the call's own body and the result header. Nothing but the page's script
engine works for a call, so the time per call is the page's own. The page alternates, in blocks of
CALLS calls, each way of calling of bench/side_by_side.js:

- plain: the one-header POST;
- registry: the hand-written protocol call through invoke's callback registry;
- bridge: the shell's own page scripts (put in the page as bench/cpu_per_call.py --bare bridge puts
  them), calling through `invoke`.

Prints each way's microseconds per call, awaited one after another and 10 in flight: the median
over the blocks, then each block's figure. The difference between bridge and registry is what the
shell's page scripts add to a call beyond the protocol they speak.

    python3 bench/page_scripts_alone.py [--rounds 6] [--calls 20000]

Starts its own Xvfb screen unless DISPLAY is set. Not a test: nothing here is asserted.
"""

import argparse
import json
import os
import statistics
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "e2e"))
sys.path.insert(0, HERE)

from cpu_per_call import bridge_scripts_for_bare  # noqa: E402
from harness import Page, Shell, ensure_display, page  # noqa: E402
from side_by_side import Session, add_round_arguments, bench_programs  # noqa: E402

WAYS = ("plain", "registry", "bridge")

# Before any other script of the page, so that the bridge scripts take this fetch as theirs.
ANSWER_IN_PAGE = """
(function () {
  const pageFetch = window.fetch;
  const answerHeaders = { 'Tallyhop-Response': 'ok', 'Content-Type': 'application/json' };
  window.fetch = function (address, init) {
    if (typeof address !== 'string' || !address.startsWith('ipc:')) {
      return pageFetch(address, init);
    }
    // Built for what fetch does with the call first (its checks and copies), then dropped.
    new Request(address, init);
    return Promise.resolve(new Response(init.body, { headers: answerHeaders }));
  };
})();
"""

# Each way first makes as many calls as it times, untimed, so that its scripts reach the script
# engine's faster tiers; the blocks then alternate the ways' order.
SCRIPT = """
window.addEventListener('load', async () => {
  const ways = window.WAYS;
  async function microseconds(way, width) {
    window.benchCall = window.benchWays[way];
    return 1e6 / (await window.benchInFlight(width, window.CALLS));
  }
  for (const way of ways) {
    await microseconds(way, 1);
  }
  const result = {};
  for (const way of ways) {
    result[way] = { sequential: [], inFlight: [] };
  }
  for (let block = 0; block < window.BLOCKS; block++) {
    for (const way of block % 2 === 0 ? ways : ways.slice().reverse()) {
      result[way].sequential.push(await microseconds(way, 1));
      result[way].inFlight.push(await microseconds(way, 10));
    }
  }
  await report('done', result);
});
"""


def serve_workload(session, calls, blocks):
    settings = json.dumps({"callOnly": True})
    head = ("<script>window.CALLS = %d; window.BLOCKS = %d; window.WAYS = %s; "
            "window.BENCH_SETTINGS = %s;</script>" % (calls, blocks, json.dumps(WAYS), settings))
    head += "".join("<script src='/%s'></script>" % name for name in (
        "answer_in_page.js", "bare_bridge.js", "side_by_side.js", "ways.js"))
    scripts = {"/answer_in_page.js": ANSWER_IN_PAGE, "/bare_bridge.js": bridge_scripts_for_bare(),
               "/ways.js": SCRIPT}
    for path, source in scripts.items():
        session.site.pages[path] = Page(source.encode(), "text/javascript")
    with open(os.path.join(HERE, "side_by_side.js"), "rb") as handle:
        session.site.pages["/side_by_side.js"] = Page(handle.read(), "text/javascript")
    session.site.pages["/request"] = page("", head=head)
    session.site.pages["/"] = page("", head="<script>location.replace('/request');</script>")


def cell(values):
    return "%.2f [%s]" % (statistics.median(values), ", ".join("%.1f" % value for value in values))


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    add_round_arguments(parser, rounds=6, calls=20000)
    args = parser.parse_args()
    bare = bench_programs(args.build)["bare"]
    ensure_display()
    session = Session()
    session.setUp()
    try:
        serve_workload(session, args.calls, args.rounds)
        program = Shell(session.shell_env(), session.home, bare)
        session._shells.append(program)
        program.start()
        result = session.site.wait_report("done", timeout=900)
    finally:
        session.tearDown()
    print("| way, %d calls a block, %d blocks | us/call, one at a time | us/call, 10 in flight |"
          % (args.calls, args.rounds))
    print("|---|---|---|")
    for way in WAYS:
        print("| %s | %s | %s |" % (way, cell(result[way]["sequential"]),
                                    cell(result[way]["inFlight"])))


if __name__ == "__main__":
    main()
