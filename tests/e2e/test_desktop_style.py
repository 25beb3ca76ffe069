"""The dark style follows the desktop: the settings portal's org.freedesktop.appearance
color-scheme (here a stand-in portal on a private session bus) styles the window and the page's
prefers-color-scheme, and a change while running is followed without a restart. Without a portal
the style stays GTK's own (light here)."""

import os
import subprocess
import time

from harness import ShellTestCase, capture, main, page, wait_until

SCHEME_PAGE = page("""<h1>Tallyhop</h1><p>The desktop's dark style reaches the page.</p>
<script>
const query = matchMedia('(prefers-color-scheme: dark)');
report('dark', query.matches);
query.addEventListener('change', () => report('dark', query.matches));
</script>""", head="<meta name='color-scheme' content='light dark'>")


def menu_bar_brightness(window):
    width, height, rgb = capture(window)
    row = rgb[5 * width * 3:6 * width * 3]
    return sum(row) / len(row)


class DesktopStyleTest(ShellTestCase):
    def wait_dark(self, expected):
        wait_until(lambda: self.site.reports_of("dark")
                   and self.site.reports_of("dark")[-1] is expected,
                   what="prefers-color-scheme dark to be %s (reports: %r)"
                   % (expected, self.site.reports_of("dark")))

    def test_portal_scheme_followed_while_running(self):
        bus = self.start_session_bus()
        portal = self.start_desktop_service(bus, "portal", "2")  # prefer light
        shell = self.start_shell(SCHEME_PAGE, DBUS_SESSION_BUS_ADDRESS=bus)
        portal.wait_event(lambda e: e["event"] == "Read", what="the shell's read")
        self.wait_dark(False)
        light = menu_bar_brightness(shell.wait_window())

        portal.send("set 1")  # the user turns the dark style on
        self.wait_dark(True)
        time.sleep(0.5)
        dark = menu_bar_brightness(shell.wait_window())
        self.assertLess(dark, light - 60, "the window's own style turned dark")

        directory = os.environ.get("TALLYHOP_E2E_SCREENSHOT_DIR")
        if directory:
            subprocess.run(["import", "-window", shell.wait_window(),
                            os.path.join(directory, "dark-style.png")], check=True, timeout=30)

        portal.send("set 0")  # no preference: GTK's own setting, light here
        self.wait_dark(False)

    def test_dark_at_start(self):
        bus = self.start_session_bus()
        self.start_desktop_service(bus, "portal", "1")
        self.start_shell(SCHEME_PAGE, DBUS_SESSION_BUS_ADDRESS=bus)
        self.wait_dark(True)

    def test_without_a_portal_the_style_stays_light(self):
        self.start_shell(SCHEME_PAGE)
        self.assertIs(self.site.wait_report("dark"), False)
        time.sleep(1)
        self.assertEqual(self.site.reports_of("dark"), [False])


if __name__ == "__main__":
    main()
