"""What the test_granted_*.py tests share: the shell built with the capability files of
capabilities/ (TALLYHOP_GRANTED_SHELL, the target e2e_granted_shell: the default sets granted to
the main window's own pages, remote URL patterns and deny entries), a page helper that calls
commands and reports each outcome, and steps the test lets the page begin.

In a page, `call(command, args)` resolves to {ok: value} or {error: message}; `step(name)` waits
until the test has called `GrantedTestCase.go(name)`, so the test can act on the real window
(through X) between the page's calls."""

import os
import subprocess

from harness import Page, ShellTestCase, wait_until

CALLS_JS = """<script>
const bridge = window.__TALLYHOP__;
function call(command, args) {
  return bridge.invoke(command, args || {}).then((value) => ({ok: value}),
                                                 (error) => ({error: error}));
}
async function calls(list) {
  const out = {};
  for (const [name, command, args] of list) {
    out[name] = await call(command, args);
  }
  return out;
}
async function step(name) {
  for (;;) {
    const response = await fetch('/go/' + name, {cache: 'no-store'});
    if (response.ok) {
      return;
    }
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
}
async function until(command, args, wanted) {
  for (let i = 0; i < 200; i++) {
    const outcome = await call(command, args);
    if (JSON.stringify(outcome.ok) === JSON.stringify(wanted)) {
      return outcome;
    }
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
  return call(command, args);
}
</script>"""


def granted_page(script, body=""):
    """A page with the report helper, call() and step(), then `script` in a script element."""
    return Page("<!doctype html><html><head><meta charset='utf-8'>"
                "<script src='/harness.js'></script>" + CALLS_JS + "</head><body>" + body +
                "<script>" + script + "</script></body></html>")


def refusal(command):
    return {"error": "Command %s not allowed by ACL" % command}


class GrantedTestCase(ShellTestCase):
    def start_granted_shell(self, served, path="/", **extra_env):
        binary = os.environ.get("TALLYHOP_GRANTED_SHELL")
        self.assertTrue(binary, "TALLYHOP_GRANTED_SHELL is not set: the granted test shell")
        self.site.pages[path] = served
        shell = self.shell(**extra_env)
        shell.binary = binary
        shell.start()
        shell.wait_window()
        return shell

    def go(self, name):
        self.site.pages["/go/" + name] = Page("go", content_type="text/plain")

    def start_window_manager(self):
        """Openbox on the test's screen, so that maximizing, focus and frames are real."""
        manager = subprocess.Popen(["openbox", "--sm-disable"], stdout=subprocess.DEVNULL,
                                   stderr=subprocess.DEVNULL)

        def stop():
            manager.terminate()
            manager.wait(10)

        self.addCleanup(stop)
        wait_until(lambda: "_NET_SUPPORTING_WM_CHECK(WINDOW)" in subprocess.run(
            ["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], capture_output=True,
            text=True).stdout, 10, 0.1, "the window manager")
        return manager
