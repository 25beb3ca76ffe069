"""Launch test of the real bundle on macOS (run by the macOS CI workflow; needs a Mac).

The test build of Tallyhop.app loads its shipped address through the test proxy, trusts the
test site's certificate through the server-trust challenge, and its page reports through the
page bridge: the scheme transport, the message transport (the page's CSP blocks the scheme),
a link to another host handed to the launcher, and a sub-frame that cannot post. Uses the
end-to-end harness's site, proxy and launcher; there is no X display to wait for, so the test
waits for the page's requests instead.

    TALLYHOP_BINARY=build/test/Tallyhop.app/Contents/MacOS/Tallyhop python3 tests/macos/launch_test.py
"""

import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))

from harness import Page, ShellTestCase, page  # noqa: E402
import unittest  # noqa: E402

CALLS = """<script>
function settle(promise) {
  return promise.then(v => [true, v], e => [false, String(e)]);
}
window.addEventListener('load', async () => {
  const bridge = window.__TALLYHOP__;
  report('calls', {
    openUrl: await settle(bridge.invoke('plugin:opener|open_url', {url: 'https://example.com/'})),
    appCommand: await settle(bridge.invoke('greet')),
    origin: location.origin,
    userAgent: navigator.userAgent,
  });
});
</script>"""

ANSWERS = {
    "openUrl": [False, "Command plugin:opener|open_url not allowed by ACL"],
    "appCommand": [False, "Command greet not found"],
}


class MacLaunchTest(ShellTestCase):
    def start_shell(self, page=None, **extra_env):
        if page is not None:
            self.site.pages["/"] = page
        shell = self.shell(**extra_env).start()
        self.site.wait_request("tallyhop.app", "/")
        return shell

    def test_page_loads_through_the_proxy_and_the_bridge_answers(self):
        self.start_shell(page(CALLS))
        calls = self.site.wait_report("calls", timeout=60)
        self.assertEqual(calls.pop("origin"), "https://tallyhop.app")
        self.assertIn("TallyhopDesktop/", calls.pop("userAgent"))
        self.assertEqual(calls, ANSWERS)
        self.assertIn("tallyhop.app:443", self.proxy.connects)

    def test_message_transport_gives_the_same_answers(self):
        blocked = Page(page(CALLS).body, headers={"Content-Security-Policy": "connect-src 'self'"})
        self.start_shell(blocked)
        calls = self.site.wait_report("calls", timeout=60)
        calls.pop("origin")
        calls.pop("userAgent")
        self.assertEqual(calls, ANSWERS)

    def test_link_to_another_host_goes_to_the_launcher(self):
        self.start_shell(page("<script>window.addEventListener('load', () => {"
                              "location.href = 'https://example.com/elsewhere';"
                              "report('left', true);});</script>"))
        self.site.wait_report("left", timeout=60)
        self.launcher.wait_records(1, timeout=60)
        self.assertEqual(self.launcher.targets(), ["https://example.com/elsewhere"])

    def test_sub_frame_has_no_bridge(self):
        # A host the window allows (the navigation policy sends www.other.example to the
        # launcher), in another origin than the top page.
        self.site.host_pages[("www.tallyhop.app", "/frame")] = page(
            "<script>report('frame', {ipc: typeof window.ipc,"
            " bridge: typeof window.__TALLYHOP__});</script>")
        self.start_shell(page("<iframe src='https://www.tallyhop.app/frame'></iframe>"))
        frame = self.site.wait_report("frame", timeout=60)
        self.assertEqual(frame["ipc"], "undefined")


if __name__ == "__main__":
    unittest.main(verbosity=2)
