"""Navigation policy in the live web view: the site's hosts stay in the window, other web hosts go
to the launcher (detached, stdio on /dev/null) while the window keeps its page, and the web view
opens no connection to them (no CONNECT at the proxy); other schemes are not handed over,
window.open creates nothing, and a page cannot flood the desktop with launches."""

import subprocess
import time

from harness import SITE_URL, ShellTestCase, main, page, wait_until

EXTERNAL_LINKS = [
    # (href as written in the page, the URL the launcher must receive)
    ("https://other.example/path?q=1#frag", "https://other.example/path?q=1#frag"),
    ("https://sub.tallyhop.app/account", "https://sub.tallyhop.app/account"),
    ("HTTPS://OTHER.EXAMPLE/Upper", "https://other.example/Upper"),
    ("http://other.example:8080/plain", "http://other.example:8080/plain"),
]

EXTERNAL_PAGE = page("""
<div id="links">%s</div>
<script>
report('loaded', location.href);
const links = Array.from(document.querySelectorAll('#links a'));
let index = 0;
function next() {
  if (index < links.length) { links[index++].click(); setTimeout(next, 400); return; }
  setTimeout(() => report('done', location.href), 800);
}
setTimeout(next, 200);
</script>""" % "".join('<a href="%s">link</a> ' % href for href, _ in EXTERNAL_LINKS))


class NavigationTest(ShellTestCase):
    def test_external_links_go_to_the_launcher_and_the_window_stays(self):
        shell = self.start_shell(EXTERNAL_PAGE)
        self.assertEqual(self.site.wait_report("done", timeout=30), SITE_URL)
        records = self.launcher.wait_records(len(EXTERNAL_LINKS))
        self.assertEqual(sorted(self.launcher.targets()), sorted(url for _, url in EXTERNAL_LINKS))
        self.assertEqual(len(self.site.reports_of("loaded")), 1, "the page was left")
        # No request ever reached another host.
        self.assertEqual([r for r in self.site.requests if r["host"] != "tallyhop.app"], [])

        # The real xdg-open got the URL alone and handed it on; each start was detached: not
        # the shell's child, its own session, null stdio, which the browser inherits.
        shell_sid = int(subprocess.run(["ps", "-o", "sid=", "-p", str(shell.pid)],
                                       capture_output=True, text=True).stdout.strip())
        null_stdio = {"0": "/dev/null", "1": "/dev/null", "2": "/dev/null"}
        for record in records:
            launcher = record["launcher"]
            self.assertEqual(launcher["argv"][-2:], ["/usr/bin/xdg-open", record["argv"][0]])
            self.assertEqual(len(record["argv"]), 1)
            self.assertNotEqual(launcher["ppid"], shell.pid)
            self.assertNotEqual(launcher["sid"], shell_sid)
            self.assertEqual(launcher["sid"], launcher["pid"])
            self.assertEqual(launcher["fds"], null_stdio)
            self.assertEqual(record["fds"], null_stdio)
        self.assertEqual(shell.stderr().count("could not open"), 0, shell.stderr())

    def test_refused_click_opens_no_connection_to_the_external_host(self):
        # A scripted click and a real one (the pointer), on links to other hosts; the page also
        # hints at other hosts, which must not make the web view connect to them either.
        shell = self.start_shell(page("""
            <a id="big" href="https://other.example/clicked"
               style="position:fixed;left:0;top:0;width:400px;height:300px;display:block">big</a>
            <a id="scripted" href="https://www.other.example/scripted">scripted</a>
            <script>report('loaded', location.href).then(() =>
              document.getElementById('scripted').click());</script>""",
            head="<link rel='preconnect' href='https://other.example'>"
                 "<link rel='dns-prefetch' href='https://www.other.example'>"))
        self.site.wait_report("loaded")
        self.launcher.wait_records(1)
        shell.click(200, 200)
        self.launcher.wait_records(2)
        self.assertEqual(self.launcher.targets(), ["https://www.other.example/scripted",
                                                   "https://other.example/clicked"])
        time.sleep(2)
        self.assertEqual([c for c in self.proxy.connects if not c.startswith("tallyhop.app:")],
                         [])
        self.assertEqual(len(self.site.reports_of("loaded")), 1)

    def test_www_link_stays_in_the_window(self):
        self.site.host_pages[("www.tallyhop.app", "/welcome")] = page(
            "<script>report('arrived', location.href)</script>")
        self.start_shell(page("""<a id="www" href="https://www.tallyhop.app/welcome">www</a>
            <script>setTimeout(() => document.getElementById('www').click(), 200)</script>"""))
        self.assertEqual(self.site.wait_report("arrived"), "https://www.tallyhop.app/welcome")
        self.assertEqual(self.launcher.records(), [])

    def test_iframe_from_another_host_goes_to_the_launcher(self):
        self.site.pages["/frame"] = page("<script>report('frame-loaded', location.href)</script>")
        self.start_shell(page("""<iframe src="https://other.example/frame"></iframe>
            <script>report('loaded', location.href)</script>"""))
        self.site.wait_report("loaded")
        self.launcher.wait_records(1)
        self.assertEqual(self.launcher.targets(), ["https://other.example/frame"])
        time.sleep(0.5)
        self.assertEqual(self.site.reports_of("frame-loaded"), [])
        self.assertEqual(self.site.requests_to("other.example"), [])

    def test_mailto_is_not_handed_to_the_launcher(self):
        self.start_shell(page("""<a id="mail" href="mailto:someone@example.com">mail</a>
            <script>report('clicking').then(() => document.getElementById('mail').click());
            </script>"""))
        self.site.wait_report("clicking")
        time.sleep(1.5)
        self.assertEqual(self.launcher.records(), [])

    def test_window_open_creates_no_window(self):
        shell = self.start_shell(page("""<script>
            const a = window.open('https://www.tallyhop.app/popup');
            const b = window.open('https://other.example/popup', 'named', 'width=300');
            setTimeout(() => report('opened', [a === null, b === null]), 500);
            </script>"""))
        self.assertEqual(self.site.wait_report("opened"), [True, True])
        time.sleep(1)
        windows = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(shell.pid),
                                  "--name", "."], capture_output=True, text=True).stdout.split()
        self.assertEqual(len(windows), 1)
        self.assertEqual(self.site.requests_to(path="/popup"), [])
        self.assertEqual(self.launcher.records(), [])

    def test_a_flood_of_refused_navigations_starts_a_handful_of_launches(self):
        # Three floods in a row, then, once the rate window has passed, one more click.
        shell = self.start_shell(page("""
            <a id="same" href="https://other.example/same">same</a>
            <a id="late" href="https://other.example/late">late</a>
            <script>
            const sleep = ms => new Promise(resolve => setTimeout(resolve, ms));
            const link = href => Object.assign(document.createElement('a'), {href});
            async function floods() {
              const same = document.getElementById('same');
              for (let i = 0; i < 1000; ++i) same.click();
              await report('flood', 'same link in one burst');
              await sleep(2500);
              for (let i = 0; i < 1000; ++i) {
                link('https://other.example/spaced/' + i).click();
                await sleep(2);
              }
              for (let i = 0; i < 1000; ++i) {
                const frame = document.createElement('iframe');
                frame.src = 'https://other.example/frame/' + i;
                document.body.appendChild(frame);
              }
              await sleep(1000);
              await report('flood', 'distinct links 2 ms apart, then iframes');
              await sleep(11000);
              document.getElementById('late').click();
              await report('flood', 'late click');
            }
            floods();
            </script>"""))
        self.site.wait_report("flood", count=1, timeout=30)
        flood_start = time.monotonic()
        time.sleep(1.5)
        self.assertEqual(self.launcher.targets(), ["https://other.example/same"])

        # The floods may take longer than one rate window on a busy machine: at most 5 launches
        # per 10 s window they span, and one stderr line for the whole burst.
        self.site.wait_report("flood", count=2, timeout=120)
        time.sleep(1.5)
        windows = int((time.monotonic() - flood_start) // 10) + 1
        flood_targets = self.launcher.targets()
        self.assertLessEqual(len(flood_targets), 1 + 5 * windows)
        self.assertGreaterEqual(len(flood_targets), 2, "distinct links still launch up to the rate")
        dropped_lines = [line for line in shell.stderr().splitlines()
                         if "dropping the rest of this burst" in line]
        self.assertEqual(len(dropped_lines), 1, shell.stderr())

        self.site.wait_report("flood", count=3, timeout=30)
        self.launcher.wait_records(len(flood_targets) + 1)
        self.assertEqual(self.launcher.targets()[-1], "https://other.example/late")
        # The window refused every one of them and kept its page; nothing reached another host.
        self.assertEqual(self.site.requests_to("other.example"), [])
        self.assertEqual(len(self.site.requests_to("tallyhop.app", "/")), 1)


if __name__ == "__main__":
    main()
