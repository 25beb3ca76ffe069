"""Links reach the user's browser through the real xdg-open: the stand-in browser that the test
profile registers as the default handler receives the exact URL the shell serialised, however
the page wrote it, with nothing interpreted along the way (xdg-open is a shell script); a launch
that fails (no handler, no launcher) says so in one line on standard error while the window keeps
its page; the opener's "with" opens a named application (a desktop file id) through the real
gtk-launch, under a grant of the answers test shell."""

import json
import os
import time

from harness import SITE_URL, ShellTestCase, main, page, wait_until

# (address as the page writes it, the URL the browser must receive)
TRICKY_LINKS = [
    # Spaces, quotes and a non-ASCII letter, escaped by the URL serialiser.
    ("https://other.example/a b/\"q\"/'s'/\u00fc/`x`",
     "https://other.example/a%20b/%22q%22/'s'/%C3%BC/%60x%60"),
    # What a shell would expand, left alone by the serialiser in the query and the fragment.
    ("https://other.example/q?x=$(id)&y=`id`&z='q'\"d\"|;<>#$HOME`id`",
     "https://other.example/q?x=$(id)&y=`id`&z=%27q%27%22d%22|;%3C%3E#$HOME%60id%60"),
    ("https://B\u00dcCHER.example/\u00fc \u00fc", "https://xn--bcher-kva.example/%C3%BC%20%C3%BC"),
]


def clicking_page(addresses):
    """Clicks a link to each address in turn (set from script: no HTML escaping in the way)."""
    return page("""<script>
const addresses = %s;
report('loaded', location.href);
let index = 0;
function next() {
  if (index === addresses.length) { setTimeout(() => report('done', location.href), 500); return; }
  const link = document.createElement('a');
  link.href = addresses[index++];
  document.body.appendChild(link);
  link.click();
  setTimeout(next, 400);
}
setTimeout(next, 200);
</script>""" % json.dumps(addresses))


def failure_lines(shell):
    return [line for line in shell.stderr().splitlines() if "could not open" in line]


class LauncherTest(ShellTestCase):
    def test_a_link_reaches_the_registered_browser_with_the_exact_url(self):
        self.start_shell(clicking_page([address for address, _ in TRICKY_LINKS]))
        self.assertEqual(self.site.wait_report("done", timeout=30), SITE_URL)
        records = self.launcher.wait_records(len(TRICKY_LINKS))
        self.assertEqual([r["argv"] for r in records], [[url] for _, url in TRICKY_LINKS])
        for record in records:
            self.assertEqual(record["launcher"]["argv"][-2:], ["/usr/bin/xdg-open",
                                                               record["argv"][0]])
        self.assertEqual(len(self.site.reports_of("loaded")), 1, "the page was left")

    def test_without_a_handler_a_launch_says_so_once_and_the_window_keeps_its_page(self):
        system_handler = self.launcher.unregister()
        if system_handler:
            self.skipTest("this machine's own %s handles https for every profile" % system_handler)
        shell = self.start_shell(clicking_page(["https://other.example/nowhere\u00fc"]))
        self.assertEqual(self.site.wait_report("done", timeout=30), SITE_URL)
        lines = wait_until(lambda: failure_lines(shell), timeout=10, what="the failure line")
        # xdg-open's status 3: no method available for opening it.
        self.assertEqual(lines, ["tallyhop: could not open https://other.example/nowhere%C3%BC: "
                                 "xdg-open ended with exit status 3"])
        time.sleep(1)
        self.assertEqual(len(failure_lines(shell)), 1, shell.stderr())
        self.assertEqual(self.launcher.records(), [])
        self.assertEqual(len(self.site.reports_of("loaded")), 1, "the page was left")
        self.assertTrue(shell.running())

    def test_a_missing_launcher_says_so_once(self):
        missing = os.path.join(self.home, "no-such-launcher")
        shell = self.start_shell(clicking_page(["https://other.example/a", "https://other.example/b"]),
                                 TALLYHOP_TEST_LAUNCHER=missing)
        self.assertEqual(self.site.wait_report("done", timeout=30), SITE_URL)
        time.sleep(0.5)
        self.assertEqual(failure_lines(shell), [
            "tallyhop: could not open https://other.example/%s: cannot start no-such-launcher: "
            "No such file or directory" % name for name in ("a", "b")])
        self.assertEqual(len(self.site.reports_of("loaded")), 1, "the page was left")

    def test_with_opens_the_named_application_through_gtk_launch(self):
        binary = os.environ.get("TALLYHOP_ANSWERS_SHELL")
        self.assertTrue(binary, "TALLYHOP_ANSWERS_SHELL is not set: the answers test shell")
        urls = ["https://other.example/with?x=$(id)`id`", "https://other.example/desktop id"]
        self.site.pages["/"] = page("""<script>
window.addEventListener('load', async () => {
  const open = (url, name) => window.__TALLYHOP__.invoke('plugin:opener|open_url',
                                                          {url: url, with: name})
      .then((value) => ['ok', value], (error) => ['error', String(error)]);
  const urls = %s;
  report('with', [await open(urls[0], 'tallyhop-test-browser'),
                  await open(urls[1], 'tallyhop-test-browser.desktop'),
                  await open(urls[0], 'no-such-app'),
                  await open(urls[0], '--help'),
                  await open(urls[0], '../../bin/sh')]);
});
</script>""" % json.dumps(urls))
        shell = self.shell()
        shell.binary = binary
        shell.start()
        answers = self.site.wait_report("with", timeout=30)
        self.assertEqual(answers, [
            ["ok", None], ["ok", None],
            ["error", 'no application "no-such-app.desktop" is installed (no '
                      'no-such-app.desktop in the applications folders)'],
            ["error", 'not an application\'s desktop file id: "--help" begins with "-"'],
            ["error", 'not an application\'s desktop file id: "../../bin/sh" holds "/"']])
        # The page's own text, exactly: "with" hands the URL over as the page sent it.
        self.assertEqual(sorted(r["argv"] for r in self.launcher.wait_records(2)),
                         sorted([url] for url in urls))


if __name__ == "__main__":
    main()
