"""Launch test of the real bundle on macOS (run by the macOS CI workflow; needs a Mac).

The test build of Tallyhop.app loads its shipped address through the test proxy, trusts the
test site's certificate through the server-trust challenge, and its page reports what it sees:
each transport of the page bridge by itself (the bridge's calls answered over the "ipc" scheme,
each a POST answered with the result header, as the test build's trace shows; the scheme fetched
raw; the message transport with the scheme blocked by the page's CSP, and no call on the scheme), the exact user agent in the page and in the site's request, a link
to another host handed to the launcher, and a sub-frame that cannot post. Uses the end-to-end
harness's site, proxy and launcher; there is no X display to wait for, so the test waits for the
page's requests instead.

Foundation takes the home folder from the user database, not from $HOME, so the web data store
(~/Library/WebKit/<bundle id>) is kept apart with CFFIXED_USER_HOME, which it does read.

    TALLYHOP_BINARY=build/test/Tallyhop.app/Contents/MacOS/Tallyhop python3 tests/macos/launch_test.py
"""

import os
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))

from harness import USER_AGENT, Page, ShellTestCase, page  # noqa: E402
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

# The scheme itself, without the bridge: a GET is refused, a preflight answered, a POST without
# the invoke key answered with the core's error; the page can read the exposed result header's
# name only on an answer of the core's own.
RAW = """<script>
window.addEventListener('load', async () => {
  const answer = async (init) => {
    try {
      const response = await fetch('ipc://localhost/greet', init);
      return {status: response.status, body: await response.text(),
              type: response.headers.get('Content-Type')};
    } catch (e) {
      return {failed: String(e)};
    }
  };
  report('raw', {
    get: await answer({method: 'GET'}),
    options: await answer({method: 'OPTIONS'}),
    post: await answer({method: 'POST', body: '{"echo": true}',
                        headers: {'Content-Type': 'application/json'}}),
  });
});
</script>"""

RAW_ANSWERS = {
    "get": {"status": 405, "body": "only POST and OPTIONS are allowed", "type": "text/plain"},
    "options": {"status": 200, "body": "", "type": None},
    "post": {"status": 500, "body": "missing Tallyhop-Invoke-Key header", "type": "text/plain"},
}

# As long as the harness's other waits: WebKit's first start on a cold runner is slow.
WAIT = 60

ANSWERS = {
    "openUrl": [False, "Command plugin:opener|open_url not allowed by ACL"],
    "appCommand": [False, "Command greet not found"],
}


class MacLaunchTest(ShellTestCase):
    def shell_env(self):
        env = super().shell_env()
        env["CFFIXED_USER_HOME"] = self.home
        # Each answered scheme task as a line on stderr: which calls took the scheme.
        env["TALLYHOP_TEST_TRACE"] = "1"
        return env

    def scheme_answers(self, shell, method):
        prefix = "tallyhop-test: ipc scheme answered " + method + " "
        return [line[len(prefix):] for line in shell.stderr().splitlines()
                if line.startswith(prefix)]

    def start_shell(self, page=None, **extra_env):
        if page is not None:
            self.site.pages["/"] = page
        shell = self.shell(**extra_env).start()
        self.site.wait_request("tallyhop.app", "/", timeout=WAIT)
        return shell

    def test_page_loads_through_the_proxy_with_the_exact_user_agent(self):
        shell = self.start_shell(page(CALLS))
        calls = self.site.wait_report("calls", timeout=WAIT)
        # Both calls went over the scheme, each a POST answered with the result header: the
        # page did not fall back to the message transport.
        answers = self.scheme_answers(shell, "POST")
        self.assertEqual(len(answers), 2, shell.stderr())
        for answer in answers:
            self.assertTrue(answer.startswith("200;"), answer)
            self.assertIn("Tallyhop-Response: error", answer)
        self.assertEqual(calls.pop("origin"), "https://tallyhop.app")
        self.assertEqual(calls.pop("userAgent"), USER_AGENT)
        self.assertEqual(calls, ANSWERS)
        self.assertIn("tallyhop.app:443", self.proxy.connects)
        request = self.site.requests_to("tallyhop.app", "/")[0]
        self.assertEqual(request["headers"].get("User-Agent"), USER_AGENT)

    def test_the_scheme_answers_by_itself(self):
        shell = self.start_shell(page(RAW))
        self.assertEqual(self.site.wait_report("raw", timeout=WAIT), RAW_ANSWERS)
        self.assertEqual([a.split(";")[0] for a in self.scheme_answers(shell, "GET")], ["405"])

    def test_message_transport_alone_gives_the_same_answers(self):
        blocked = Page(page(CALLS + RAW).body,
                       headers={"Content-Security-Policy": "connect-src 'self'"})
        shell = self.start_shell(blocked)
        calls = self.site.wait_report("calls", timeout=WAIT)
        calls.pop("origin")
        calls.pop("userAgent")
        self.assertEqual(calls, ANSWERS)
        # The scheme is blocked indeed: every raw fetch fails.
        raw = self.site.wait_report("raw", timeout=WAIT)
        self.assertEqual(sorted(raw), ["get", "options", "post"])
        for name, answer in raw.items():
            self.assertIn("failed", answer, name)
        self.assertEqual(self.scheme_answers(shell, "POST"), [])

    def test_web_data_stays_in_the_test_home(self):
        self.start_shell(page("<script>localStorage.setItem('kept', 'yes');"
                              "document.cookie = 'kept=yes; max-age=3600';"
                              "report('stored', true);</script>"))
        self.site.wait_report("stored", timeout=WAIT)
        library = os.path.join(self.home, "Library")
        deadline = time.monotonic() + WAIT
        while not os.path.isdir(library) and time.monotonic() < deadline:
            time.sleep(0.5)
        self.assertTrue(os.path.isdir(library), "the data store is not under CFFIXED_USER_HOME")

    def test_link_to_another_host_goes_to_the_launcher(self):
        self.start_shell(page("<script>window.addEventListener('load', () => {"
                              "location.href = 'https://example.com/elsewhere';"
                              "report('left', true);});</script>"))
        self.site.wait_report("left", timeout=WAIT)
        self.launcher.wait_records(1, timeout=WAIT)
        self.assertEqual(self.launcher.targets(), ["https://example.com/elsewhere"])

    def test_sub_frame_has_no_bridge(self):
        # A host the window allows (the navigation policy sends www.other.example to the
        # launcher), in another origin than the top page.
        self.site.host_pages[("www.tallyhop.app", "/frame")] = page(
            "<script>report('frame', {ipc: typeof window.ipc,"
            " bridge: typeof window.__TALLYHOP__});</script>")
        self.start_shell(page("<iframe src='https://www.tallyhop.app/frame'></iframe>"))
        frame = self.site.wait_report("frame", timeout=WAIT)
        self.assertEqual(frame["ipc"], "undefined")


if __name__ == "__main__":
    unittest.main(verbosity=2)
