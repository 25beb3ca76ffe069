"""The shell on Wayland (GDK_BACKEND=wayland, no X display) under the real Weston, headless:
the page loads with the exact user agent and the bridge answers; the window's app id, title and
minimum size as the shell asks the compositor for them; a close by the compositor ends the shell
with status 0 and keeps the window's state. What needs input (keys, clicks) stays in the X group."""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

from harness import USER_AGENT, ShellTestCase, main, page, wait_until  # noqa: E402

APP_ID = "app.tallyhop.Tallyhop"

PAGE = page("""<script>
window.addEventListener('load', async () => {
  let answer;
  try {
    answer = [true, await window.__TALLYHOP__.invoke('greet')];
  } catch (error) {
    answer = [false, String(error)];
  }
  report('loaded', {agent: navigator.userAgent, answer, size: [innerWidth, innerHeight]});
});
</script>""")


class WaylandWindowTest(ShellTestCase):
    def start_on_wayland(self):
        tap = self.start_wayland_tap()
        self.site.pages["/"] = PAGE
        shell = self.shell(WAYLAND_DISPLAY=tap.socket_name)
        self.assertNotIn("DISPLAY", shell.env)
        shell.start()
        return shell, tap, self.site.wait_report("loaded", timeout=40)

    def test_page_loads_with_its_user_agent_and_the_bridge_answers(self):
        shell, tap, loaded = self.start_on_wayland()
        self.assertEqual(loaded["agent"], USER_AGENT)
        self.assertEqual(loaded["answer"], [False, "Command greet not found"])
        self.assertEqual(loaded["size"], [1280, 860])
        self.assertTrue(tap.requests("get_toplevel"), "the shell made no Wayland window")

    def test_window_asks_for_its_app_id_title_and_minimum_size(self):
        shell, tap, _ = self.start_on_wayland()
        self.assertEqual(tap.requests("set_app_id"), [APP_ID])
        self.assertEqual(tap.requests("set_title")[-1], "Tallyhop")
        self.assertEqual(set(tap.requests("set_title")), {"Tallyhop"})
        # The window's minimum holds the 760x560 content and, in height, the menu bar and the
        # title bar GTK draws itself on Weston, which decorates no window.
        width, height = tap.requests("set_min_size")[-1]
        self.assertEqual(width, 760)
        self.assertGreater(height, 560)
        self.assertLess(height, 700)
        self.assertTrue(shell.running())

    def test_close_by_the_compositor_ends_with_status_0_and_keeps_the_window_state(self):
        shell, tap, loaded = self.start_on_wayland()
        self.assertTrue(tap.close_toplevel())
        self.assertEqual(shell.wait_exit(), 0, shell.stderr())
        with open(os.path.join(self.home, "state", "tallyhop", "window-state")) as handle:
            text = handle.read()
        self.assertIn("width=%d\n" % loaded["size"][0], text)
        self.assertIn("height=%d\n" % loaded["size"][1], text)
        self.assertIn("maximized=false\n", text)
        # The next start comes back at that size.
        shell, tap, again = self.start_on_wayland()
        self.assertEqual(again["size"], loaded["size"])


if __name__ == "__main__":
    main()
