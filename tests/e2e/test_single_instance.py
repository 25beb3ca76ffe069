"""One instance per session: a second launch on the same session bus hands over to the running
shell, which brings its window back and to the front; the second process ends with status 0
without opening a window or loading the site. Without a session bus (every other test) each
launch runs on its own."""

import subprocess

from harness import ShellTestCase, main, page, wait_until

LOADED = page("<script>report('loaded', location.href)</script>")


def visible_windows(pid):
    result = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(pid), "--name", "."],
                            capture_output=True, text=True)
    return result.stdout.split()


class SingleInstanceTest(ShellTestCase):
    def setUp(self):
        super().setUp()
        self.bus_address = self.start_session_bus()

    def test_second_launch_raises_the_first_and_exits_0(self):
        first = self.start_shell(LOADED, DBUS_SESSION_BUS_ADDRESS=self.bus_address)
        self.site.wait_report("loaded")
        window = first.wait_window()

        # The window goes out of sight (as if minimised: Xvfb has no window manager to iconify).
        subprocess.run(["xdotool", "windowunmap", "--sync", window], check=True, timeout=15)
        self.assertNotIn(window, visible_windows(first.pid))

        second = self.shell(DBUS_SESSION_BUS_ADDRESS=self.bus_address).start()
        self.assertEqual(second.wait_exit(), 0)

        wait_until(lambda: window in visible_windows(first.pid), what="the first window shown again")
        wait_until(lambda: subprocess.run(["xdotool", "getwindowfocus"], capture_output=True,
                                          text=True).stdout.strip() == window,
                   what="the first window focused")
        self.assertTrue(first.running())
        # The second launch did not load the site: it never made a window of its own.
        self.assertEqual(len(self.site.requests_to("tallyhop.app", "/")), 1)


if __name__ == "__main__":
    main()
