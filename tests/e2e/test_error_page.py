"""The shell's error page stands in for every failure of the top frame, each with its line on
standard error: a proxy refusing the tunnel (403, 502) at start and on a later navigation, and a
certificate the shell does not trust, as well as an unknown name. From a dead address of the site's own host (another port), Retry leads back
to the site's start page instead of trying the dead address again.

TALLYHOP_E2E_SCREENSHOT_DIR=folder keeps a screenshot of the page for a refused tunnel."""

import os

from harness import (SITE_URL, ShellTestCase, main, make_certificate, page, screenshot,
                     wait_until)
import test_recovery

LOADED = page("<p>The site</p><script>report('loaded', location.href)</script>")


def could_not_load(shell, address):
    return [line for line in shell.stderr().splitlines()
            if line.startswith("tallyhop: could not load " + address)]


class ErrorPageTest(ShellTestCase):
    wait_for_icon = test_recovery.RecoveryTest.wait_for_icon

    def test_proxy_refusing_the_tunnel_at_start_shows_the_error_page(self):
        for started, status in enumerate((403, 502)):
            with self.subTest(status=status):
                self.proxy.refusals["tallyhop.app"] = status
                self.site.pages["/"] = LOADED
                shell = self.shell().start()
                shell.wait_window()
                wait_until(lambda: could_not_load(shell, SITE_URL), what="the stderr line")
                self.wait_for_icon(shell)
                if status == 502 and os.environ.get("TALLYHOP_E2E_SCREENSHOT_DIR"):
                    screenshot(os.path.join(os.environ["TALLYHOP_E2E_SCREENSHOT_DIR"],
                                            "proxy-refused.png"))
                self.assertEqual(len(self.site.reports_of("loaded")), started)

                del self.proxy.refusals["tallyhop.app"]
                shell.key("Return")  # the page's focused Retry button
                self.site.wait_report("loaded", count=started + 1)
                shell.stop()

    def test_proxy_refusing_a_later_navigation_shows_the_error_page(self):
        self.proxy.refusals["www.tallyhop.app"] = 403
        shell = self.start_shell(page("""<script>report('loaded', location.href).then(() =>
            setTimeout(() => { location.href = 'https://www.tallyhop.app/next'; }, 200));
            </script>"""))
        self.site.wait_report("loaded")
        wait_until(lambda: could_not_load(shell, "https://www.tallyhop.app/next"),
                   what="the stderr line")
        self.wait_for_icon(shell)

    def test_untrusted_certificate_shows_the_error_page(self):
        # The shell trusts another certificate than the one the site presents.
        other = os.path.join(self.home, "other-cert")
        os.makedirs(other)
        trusted, _ = make_certificate(other)
        self.site.pages["/"] = LOADED
        shell = self.shell(TALLYHOP_TEST_CERT=trusted).start()
        shell.wait_window()
        wait_until(lambda: could_not_load(shell, SITE_URL), what="the stderr line")
        self.wait_for_icon(shell)
        self.assertEqual(self.site.reports_of("loaded"), [])

    def test_retry_from_a_dead_port_of_the_site_goes_to_the_start_page(self):
        self.proxy.refusals["tallyhop.app:8443"] = 502
        shell = self.start_shell(page("""<script>
            report('loaded', location.href).then(() => {
              if (!sessionStorage.getItem('sent')) {
                sessionStorage.setItem('sent', '1');
                location.href = 'https://tallyhop.app:8443/dead';
              }
            });</script>"""))
        self.site.wait_report("loaded")
        wait_until(lambda: could_not_load(shell, "https://tallyhop.app:8443/dead"),
                   what="the stderr line")
        self.wait_for_icon(shell)
        shell.key("Return")  # Retry
        self.assertEqual(self.site.wait_report("loaded", count=2), SITE_URL)


if __name__ == "__main__":
    main()
