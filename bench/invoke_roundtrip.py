#!/usr/bin/env python3
"""Sequential invoke round trips from real page JavaScript, on each transport.

Runs the test build of the shell (as the end-to-end tests do) on a page that awaits N calls of
the channel-data fetch command one after another (each one is parsed, key-checked, authorized,
dispatched to its service and answered "data not found"), first on the request transport, then on
a page whose content security policy blocks the "ipc" scheme, so that every call takes the message
transport. Compare with bench/baseline/bare_webkit_roundtrip, the same calls with nothing of the
shell in between. Prints the best and median time per call over five rounds, as the page sees it.

    TALLYHOP_BINARY=build/test/tallyhop xvfb-run -a -s "-screen 0 1920x1080x24" \\
        python3 bench/invoke_roundtrip.py [CALLS]
"""

import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))

from harness import Page, ShellTestCase, page  # noqa: E402

FETCH = "plugin:__TALLYHOP_CHANNEL__|fetch"

SCRIPT = """<script>
window.addEventListener('load', async () => {
  const bridge = window.__TALLYHOP__;
  const call = () => bridge.invoke('%(fetch)s', null,
      {headers: {'Tallyhop-Channel-Id': '7'}}).catch(e => e);
  for (let i = 0; i < 50; i++) await call();   // warm-up, and the transport choice settles
  // The page's clock is coarse (about 1 ms), so time whole rounds of calls, not single calls.
  const rounds = [];
  for (let round = 0; round < 5; round++) {
    const start = performance.now();
    for (let i = 0; i < %(calls)d; i++) await call();
    rounds.push((performance.now() - start) / %(calls)d);
  }
  rounds.sort((a, b) => a - b);
  report('roundtrip', {best: rounds[0], median: rounds[2]});
});
</script>"""


class Bench(ShellTestCase):
    def runTest(self):
        pass


def measure(blocked, calls):
    bench = Bench()
    bench.setUp()
    try:
        body = page(SCRIPT % {"fetch": FETCH, "calls": calls}).body
        headers = {"Content-Security-Policy": "connect-src 'self'"} if blocked else None
        bench.start_shell(Page(body, headers=headers))
        return bench.site.wait_report("roundtrip", timeout=120)
    finally:
        bench.tearDown()


def main():
    calls = int(sys.argv[1]) if len(sys.argv) > 1 else 1000
    for name, blocked in (("request transport", False), ("message transport", True)):
        result = measure(blocked, calls)
        print("%-18s 5 rounds of %d calls: best %.1f us, median %.1f us per call"
              % (name, calls, result["best"] * 1000, result["median"] * 1000))


if __name__ == "__main__":
    main()
