"""Failures the user can recover from: the shell's own page when the site cannot be reached, and
the site again once it can; a failing sub-frame leaves the page; a killed web process is replaced
by a reload, a second one in a short time by the shell's page with Reload; a mailto: link leaves
the page in place; View > Reload by F5 and Ctrl+R; a line on standard error for each failed load,
bounded in length and summarised when a page fails loads again and again; a loading line over a
slow page.

TALLYHOP_E2E_SCREENSHOT_DIR=folder keeps screenshots of the shell's pages."""

import os
import socket
import time

from harness import (Page, Proxy, ShellTestCase, capture, count_pixels, icon_colour, main, page,
                     screenshot, wait_until, web_processes)

LOADED = page("<p>The site</p><script>report('loaded', location.href)</script>")
LOADING_LINE = (59, 91, 219)


def free_port():
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


def keep_screenshot(name):
    folder = os.environ.get("TALLYHOP_E2E_SCREENSHOT_DIR")
    if folder:
        screenshot(os.path.join(folder, name))


def is_loading_line(r, g, b):
    return all(abs(c - want) < 24 for c, want in zip((r, g, b), LOADING_LINE))


class RecoveryTest(ShellTestCase):
    def wait_for_icon(self, shell):
        """Waits until the window shows the product icon (the shell's own page)."""
        def icon_shown():
            _, _, rgb = capture(shell.wait_window_id())
            return count_pixels(rgb, icon_colour) > 3000
        wait_until(icon_shown, 30, 0.5, "the shell's page with the icon")

    def loading_line_pixels(self, shell):
        width, _, rgb = capture(shell.wait_window_id())
        return count_pixels(rgb, is_loading_line, (0, 60), width)

    def error_lines(self, shell):
        return [line for line in shell.stderr().splitlines() if line.startswith("tallyhop: ")]

    def test_unreachable_site_shows_the_shell_page_then_the_site_when_reachable(self):
        self.site.pages["/"] = LOADED
        port = free_port()  # nothing listens there yet: every connection is refused
        shell = self.start_shell(TALLYHOP_TEST_PROXY="http://127.0.0.1:%d" % port)
        wait_until(lambda: self.error_lines(shell), what="a line about the failed load")
        line = self.error_lines(shell)[0]
        self.assertTrue(line.startswith("tallyhop: could not load https://tallyhop.app/: "), line)

        # The shell's page: the icon and its Retry button, not engine text on white.
        self.wait_for_icon(shell)
        keep_screenshot("offline.png")
        self.assertEqual(self.site.requests, [])

        late = Proxy(self.site, port)
        try:
            # Tried again by itself after a pause: no key or click needed.
            self.assertEqual(self.site.wait_report("loaded", timeout=90), "https://tallyhop.app/")
        finally:
            late.close()
        failures = len(self.error_lines(shell))
        self.assertGreaterEqual(failures, 1)
        self.assertTrue(all(" could not load https://tallyhop.app/: " in line
                            for line in self.error_lines(shell)))

    def test_failing_sub_frame_leaves_the_top_page(self):
        self.site.pages["/frame"] = Page(b"<p>cut", declared_length=5000)
        shell = self.start_shell(page(
            "<iframe src='https://tallyhop.app/frame'></iframe><script>"
            "window.marker = 'top page';"
            "setTimeout(() => report('still-here', window.marker), 3000);</script>"))
        self.site.wait_request("tallyhop.app", "/frame")
        self.assertEqual(self.site.wait_report("still-here"), "top page")
        self.assertEqual(len(self.site.requests_to("tallyhop.app", "/")), 1)
        self.assertEqual(self.error_lines(shell), [])

    def test_killed_web_process_reloads_once_then_offers_reload(self):
        shell = self.start_shell(LOADED)
        self.site.wait_report("loaded")
        first = wait_until(lambda: web_processes(shell.pid), what="the web process")
        os.kill(first[0], 9)
        self.site.wait_report("loaded", count=2)
        self.assertIn("reloading the page", shell.stderr())

        second = wait_until(lambda: [p for p in web_processes(shell.pid) if p not in first],
                            what="a new web process")
        os.kill(second[0], 9)
        wait_until(lambda: "showing a Reload button" in shell.stderr(), what="the Reload page")
        time.sleep(2)
        self.assertEqual(len(self.site.reports_of("loaded")), 2)  # no reload by itself
        self.wait_for_icon(shell)
        keep_screenshot("crashed.png")

        shell.key("Return")  # the page's focused Reload button
        self.site.wait_report("loaded", count=3)
        self.assertTrue(shell.running())

    def test_mailto_link_leaves_the_page_in_place(self):
        shell = self.start_shell(page(
            "<a id='mail' href='mailto:someone@example.com'>mail</a><script>"
            "window.marker = 'same page';"
            "setTimeout(() => document.getElementById('mail').click(), 500);"
            "setTimeout(() => report('still-here', window.marker), 3000);</script>"))
        self.assertEqual(self.site.wait_report("still-here"), "same page")
        self.assertEqual(len(self.site.requests_to("tallyhop.app", "/")), 1)
        # Not handed to the system either.
        self.assertEqual(self.launcher.records(), [])
        self.assertEqual(self.error_lines(shell),
                         ["tallyhop: could not load mailto:someone@example.com: "
                          + self.error_lines(shell)[0].split(": ", 2)[2]])

    def test_a_hundred_failed_loads_of_huge_addresses_write_a_bounded_stderr(self):
        # 100 failed loads of 256 KB addresses, each different within its first bytes: without a
        # bound this wrote 25 MiB.
        shell = self.start_shell(page(
            "<script>const tail = 'a'.repeat(256 * 1024); let n = 0;"
            "function next() {"
            # A failing navigation may cancel the page's requests in flight, the report among
            # them: it is sent again each second until one arrives.
            "  if (n === 100) { setInterval(() => report('done', n), 1000); return; }"
            "  location.href = 'mailto:' + (n++) + '-' + tail; setTimeout(next, 20); }"
            "window.addEventListener('load', () => setTimeout(next, 200));</script>"))
        self.assertEqual(self.site.wait_report("done", timeout=180), 100)
        time.sleep(1)  # the last failures' lines, if any
        self.assertTrue(shell.running())
        lines = self.error_lines(shell)
        failures = [line for line in lines if line.startswith("tallyhop: could not load mailto:")]
        self.assertGreaterEqual(len(failures), 1)
        # One line per address, up to 20 a minute; each address cut to 200 bytes.
        self.assertLessEqual(len(failures), 20)
        for line in failures:
            self.assertLessEqual(len(line), 600, line[:300])
            self.assertRegex(line, r"^tallyhop: could not load mailto:\d+-a+\.\.\.: ")
        self.assertLess(len(shell.stderr()), 20000)

    def test_reload_from_f5_and_ctrl_r(self):
        shell = self.start_shell(LOADED)
        self.site.wait_report("loaded")
        for count, combo in ((2, "F5"), (3, "ctrl+r")):
            with self.subTest(combo=combo):
                shell.key(combo)
                self.site.wait_report("loaded", count=count)

    def test_slow_load_shows_a_loading_line(self):
        self.site.pages["/"] = Page(LOADED.body, delay=15)
        shell = self.shell().start()
        shell.wait_window()
        self.site.wait_request("tallyhop.app", "/")
        wait_until(lambda: self.loading_line_pixels(shell) > 100, 12, 0.2, "the loading line")
        self.site.wait_report("loaded", timeout=30)
        wait_until(lambda: self.loading_line_pixels(shell) == 0, 10, 0.2, "no loading line")

if __name__ == "__main__":
    main()
