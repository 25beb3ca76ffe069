"""The window and webview services' default sets on the real GTK window under a window manager
(Openbox on the test's Xvfb screen), at scale 1 and 2 (GDK_SCALE): every getter against what X
says of the window, its frame and the screen, the title, the state flags, monitors, the cursor,
the theme, internal_toggle_maximize maximizing and restoring for real, and the refusals of what
the default sets leave out."""

import subprocess
import time

from granted import GrantedTestCase, granted_page, refusal
from harness import main, wait_until

GETTERS = ["scale_factor", "inner_position", "outer_position", "inner_size", "outer_size",
           "is_fullscreen", "is_minimized", "is_maximized", "is_focused", "is_decorated",
           "is_resizable", "is_maximizable", "is_minimizable", "is_closable", "is_visible",
           "is_enabled", "title", "current_monitor", "primary_monitor", "available_monitors",
           "cursor_position", "theme", "is_always_on_top", "activity_name", "scene_identifier",
           "get_all_windows"]

SCRIPT = """
const GETTERS = %s;
function state() {
  return calls(GETTERS.map((name) => [name, 'plugin:window|' + name, {}]));
}
window.addEventListener('load', async () => {
  await step('start');
  const webview = await calls([
    ['all', 'plugin:webview|get_all_webviews'], ['size', 'plugin:webview|webview_size'],
    ['position', 'plugin:webview|webview_position'],
    ['other size', 'plugin:webview|webview_size', {label: 'nope'}],
    ['devtools', 'plugin:webview|internal_toggle_devtools'],
    ['print', 'plugin:webview|print']]);
  const other = await calls([
    ['labelled', 'plugin:window|title', {label: 'main'}],
    ['unknown label', 'plugin:window|title', {label: 'nope'}],
    ['label of a wrong type', 'plugin:window|is_focused', {label: 5}],
    ['inside', 'plugin:window|monitor_from_point', {x: 1900, y: 1000}],
    ['outside', 'plugin:window|monitor_from_point', {x: 5000, y: 5000}],
    ['no y', 'plugin:window|monitor_from_point', {x: 1}],
    ['set_title', 'plugin:window|set_title', {title: 'x'}],
    ['maximize', 'plugin:window|maximize']]);
  report('state', {state: await state(), webview: webview, other: other});
  await step('maximize');
  const toggled = await call('plugin:window|internal_toggle_maximize');
  report('maximizing', {toggled: toggled,
                        flag: await until('plugin:window|is_maximized', {}, true)});
  // The flag comes with the window manager's state change, the new size a moment later: the
  // test reads the state once X has settled.
  await step('maximized');
  report('maximized', {state: await state()});
  await step('restore');
  await call('plugin:window|internal_toggle_maximize');
  report('restoring', {flag: await until('plugin:window|is_maximized', {}, false)});
  await step('restored');
  report('restored', {state: await state()});
});
""" % GETTERS


def x_geometry(window):
    """The client window's absolute position and size, and the frame's extents (X pixels)."""
    info = subprocess.run(["xwininfo", "-id", window], capture_output=True, text=True).stdout
    fields = dict(line.strip().split(":", 1) for line in info.splitlines() if ":" in line)
    extents = subprocess.run(["xprop", "-id", window, "_NET_FRAME_EXTENTS"], capture_output=True,
                             text=True).stdout.split("=")[-1]
    left, right, top, bottom = (int(v) for v in extents.split(","))
    return {"x": int(fields["Absolute upper-left X"]), "y": int(fields["Absolute upper-left Y"]),
            "width": int(fields["Width"]), "height": int(fields["Height"]),
            "left": left, "right": right, "top": top, "bottom": bottom}


def wm_state(window):
    return subprocess.run(["xprop", "-id", window, "_NET_WM_STATE"], capture_output=True,
                          text=True).stdout


class GrantedWindowTest(GrantedTestCase):
    def check_geometry(self, state, x, scale):
        """The window's sizes and positions as X has them, in physical pixels."""
        self.assertEqual(state["scale_factor"], {"ok": scale})
        # GDK gives positions and the frame's extents in logical pixels, rounded down: at scale 2
        # an odd position or frame edge (Openbox's edges are 1, 1, 20 and 5) is a pixel off.
        slack = scale - 1
        outer = state["outer_position"]["ok"]
        outer_size = state["outer_size"]["ok"]
        for got, wanted in [(outer["x"], x["x"] - x["left"]), (outer["y"], x["y"] - x["top"]),
                            (outer_size["width"], x["width"] + x["left"] + x["right"]),
                            (outer_size["height"], x["height"] + x["top"] + x["bottom"])]:
            self.assertLessEqual(abs(got - wanted), slack, (state, x))
        # The inner area is the web view's: the client window below the menu bar.
        inner, size = state["inner_position"]["ok"], state["inner_size"]["ok"]
        self.assertLessEqual(abs(inner["x"] - x["x"]), slack, (state, x))
        self.assertEqual(size["width"], x["width"])
        self.assertLessEqual(abs(inner["y"] + size["height"] - x["y"] - x["height"]), slack,
                             (state, x))
        self.assertGreater(inner["y"], x["y"])
        self.assertLess(inner["y"] - x["y"], 60 * scale, "more than a menu bar above the view")

    def settled_geometry(self, window):
        """X's geometry once it has stayed the same for a quarter of a second."""
        def same():
            now = x_geometry(window)
            time.sleep(0.25)
            return now if now == x_geometry(window) else None
        return wait_until(same, 10, 0.05, "a settled window")

    def run_window_checks(self, scale):
        self.start_window_manager()
        env = {"GDK_SCALE": str(scale)} if scale != 1 else {}
        shell = self.start_granted_shell(granted_page(SCRIPT), **env)
        window = shell.wait_window_id()
        wait_until(lambda: "=" in subprocess.run(
            ["xprop", "-id", window, "_NET_FRAME_EXTENTS"], capture_output=True,
            text=True).stdout, 10, 0.1, "the window's frame")
        self.settled_geometry(window)
        subprocess.run(["xdotool", "mousemove", "123", "456"], check=True, timeout=10)
        self.go("start")
        report = self.site.wait_report("state", timeout=30)
        state, webview, other = report["state"], report["webview"], report["other"]
        before = x_geometry(window)
        self.check_geometry(state, before, scale)

        active = subprocess.run(["xdotool", "getactivewindow"], capture_output=True,
                                text=True).stdout.strip()
        self.assertEqual(state["is_focused"], {"ok": active == window})
        self.assertEqual(state["title"], {"ok": shell.window_name()})
        self.assertEqual(state["title"], {"ok": "Tallyhop"})
        flags = {name: state[name]["ok"] for name in GETTERS if name.startswith("is_")
                 and name != "is_focused"}
        self.assertEqual(flags, {
            "is_fullscreen": False, "is_minimized": False, "is_maximized": False,
            "is_decorated": True, "is_resizable": True, "is_maximizable": True,
            "is_minimizable": True, "is_closable": True, "is_visible": True, "is_enabled": True,
            "is_always_on_top": False})
        self.assertNotIn("_NET_WM_STATE_MAXIMIZED", wm_state(window))
        screen = {"name": state["primary_monitor"]["ok"]["name"], "position": {"x": 0, "y": 0},
                  "size": {"width": 1920, "height": 1080}, "scaleFactor": scale}
        self.assertEqual(state["primary_monitor"], {"ok": screen})
        self.assertEqual(state["current_monitor"], {"ok": screen})
        self.assertEqual(state["available_monitors"], {"ok": [screen]})
        self.assertEqual(state["cursor_position"], {"ok": {"x": 123, "y": 456}})
        self.assertEqual(state["theme"], {"ok": "light"})
        self.assertEqual(state["activity_name"], {"ok": None})
        self.assertEqual(state["scene_identifier"], {"ok": None})
        self.assertEqual(state["get_all_windows"], {"ok": ["main"]})

        self.assertEqual(webview["all"], {"ok": [{"label": "main", "windowLabel": "main"}]})
        self.assertEqual(webview["size"], state["inner_size"])
        self.assertEqual(webview["position"], state["inner_position"])
        self.assertEqual(webview["other size"], {"error": "window not found: nope"})
        self.assertEqual(webview["devtools"], {"ok": None})
        self.assertEqual(webview["print"], refusal("plugin:webview|print"))

        self.assertEqual(other["labelled"], {"ok": "Tallyhop"})
        self.assertEqual(other["unknown label"], {"error": "window not found: nope"})
        self.assertIn("label", other["label of a wrong type"]["error"])
        self.assertEqual(other["inside"], {"ok": screen})
        self.assertEqual(other["outside"], {"ok": None})
        self.assertIn("y", other["no y"]["error"])
        self.assertEqual(other["set_title"], refusal("plugin:window|set_title"))
        self.assertEqual(other["maximize"], refusal("plugin:window|maximize"))

        # Maximized for real: the window manager's state and a frame as wide as the screen.
        self.go("maximize")
        maximizing = self.site.wait_report("maximizing", timeout=30)
        self.assertEqual(maximizing, {"toggled": {"ok": None}, "flag": {"ok": True}})
        wait_until(lambda: "_NET_WM_STATE_MAXIMIZED_HORZ" in wm_state(window), 10)
        self.assertIn("_NET_WM_STATE_MAXIMIZED_VERT", wm_state(window))
        large = self.settled_geometry(window)
        self.go("maximized")
        maximized = self.site.wait_report("maximized", timeout=30)
        self.assertEqual(maximized["state"]["is_maximized"], {"ok": True})
        self.assertEqual(large["width"] + large["left"] + large["right"], 1920)
        self.check_geometry(maximized["state"], large, scale)

        self.go("restore")
        self.assertEqual(self.site.wait_report("restoring", timeout=30), {"flag": {"ok": False}})
        wait_until(lambda: "_NET_WM_STATE_MAXIMIZED" not in wm_state(window), 10)
        wait_until(lambda: x_geometry(window) == before, 10, what="the size before maximizing")
        self.settled_geometry(window)
        self.go("restored")
        restored = self.site.wait_report("restored", timeout=30)
        self.assertEqual(restored["state"]["is_maximized"], {"ok": False})
        self.check_geometry(restored["state"], before, scale)
        self.assertEqual(restored["state"]["inner_size"], state["inner_size"])

    def test_at_scale_1(self):
        self.run_window_checks(1)

    def test_at_scale_2(self):
        self.run_window_checks(2)


if __name__ == "__main__":
    main()
