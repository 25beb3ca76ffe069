"""Drags over the web view on the granted shell, from a real GTK drag source (drag_source.py)
driven by xdotool, at scale 1 and 2 (GDK_SCALE): files dropped on the view raise drag-enter with
their paths, drag-over without them and drag-drop with them, at the pointer's place in the view in
physical pixels; a text drag goes through the same steps with no paths; a drag that goes back out
raises drag-leave with a null payload and no drop. The page's own drag listeners never run."""

import os
import subprocess
import time

from granted import GrantedTestCase, granted_page
from harness import main, wait_until

HERE = os.path.dirname(os.path.abspath(__file__))

SCRIPT = """
const seen = [];
const own = [];
for (const name of ['dragenter', 'dragover', 'drop']) {
  document.addEventListener(name, () => own.push(name), true);
}
async function listen(event) {
  const handler = bridge.transformCallback((record) => {
    seen.push({event: record.event, payload: record.payload});
  });
  return call('plugin:event|listen', {event: event, target: {kind: 'Window', label: 'main'},
                                      handler: handler});
}
async function collect(name) {
  await step(name);
  for (let i = 0; i < 100; i++) {
    if (seen.some((record) => /drag-(drop|leave)$/.test(record.event))) {
      break;
    }
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
  // A late step would come within a moment.
  await new Promise((resolve) => setTimeout(resolve, 200));
  report(name, {seen: seen.splice(0), own: own.splice(0)});
}
window.addEventListener('load', async () => {
  const listens = [];
  for (const step of ['enter', 'over', 'drop', 'leave']) {
    listens.push(await listen('tallyhop://drag-' + step));
  }
  report('ready', {listens: listens, inner: await call('plugin:window|inner_position'),
                   size: await call('plugin:window|inner_size')});
  await collect('files');
  await collect('text');
  await collect('leave');
});
"""

# The drag source's window, in X pixels: files in its upper area, text in its lower one.
SOURCE_X, SOURCE_Y = 1400, 100
FILES_AREA = (SOURCE_X + 150, SOURCE_Y + 50)
TEXT_AREA = (SOURCE_X + 150, SOURCE_Y + 150)
TARGET = (600, 500)


def pointer(x, y):
    subprocess.run(["xdotool", "mousemove", str(x), str(y)], check=True, timeout=10)
    time.sleep(0.05)


def drag(start, end, back_to=None):
    """Press at `start`, move past GTK's drag threshold, then on to `end` in steps; release
    there, or first go back to `back_to` and release on the source."""
    pointer(*start)
    subprocess.run(["xdotool", "mousedown", "1"], check=True, timeout=10)
    for offset in range(5, 30, 5):
        pointer(start[0] - offset, start[1])
    steps = 8
    for index in range(1, steps + 1):
        pointer(start[0] + (end[0] - start[0]) * index // steps,
                start[1] + (end[1] - start[1]) * index // steps)
    pointer(end[0] + 10, end[1] + 10)
    pointer(*end)
    if back_to is not None:
        pointer(*back_to)
        pointer(back_to[0] + 5, back_to[1])
    time.sleep(0.2)
    subprocess.run(["xdotool", "mouseup", "1"], check=True, timeout=10)
    time.sleep(0.2)


class GrantedDragTest(GrantedTestCase):
    def start_drag_source(self, paths):
        env = {key: value for key, value in os.environ.items() if key != "GDK_SCALE"}
        source = subprocess.Popen(["/usr/bin/python3", os.path.join(HERE, "drag_source.py"),
                                   str(SOURCE_X), str(SOURCE_Y)] + paths,
                                  env=env, stdout=subprocess.PIPE, text=True)

        def stop():
            source.terminate()
            source.wait(10)

        self.addCleanup(stop)
        self.addCleanup(source.stdout.close)
        self.assertEqual(source.stdout.readline().strip(), "ready")
        time.sleep(0.3)

    def check_position(self, payload, inner, scale):
        """The step's place in the view: the pointer less the view's origin, physical pixels."""
        position = payload["position"]
        for got, wanted in [(position["x"], TARGET[0] - inner["x"]),
                            (position["y"], TARGET[1] - inner["y"])]:
            self.assertLessEqual(abs(got - wanted), scale - 1, (payload, inner))

    def dragged(self, name, start, last, back_to=None):
        """One drag from `start` onto the view: drag-enter, at least one drag-over (a position
        and nothing else), then once `last`; the page's own listeners saw nothing. Gives the
        payloads of the first and the last event."""
        drag(start, TARGET, back_to)
        self.go(name)
        seen = self.site.wait_report(name, timeout=30)
        self.assertEqual(seen["own"], [])
        names = [record["event"] for record in seen["seen"]]
        self.assertGreaterEqual(len(names), 3, seen)
        self.assertEqual(names[0], "tallyhop://drag-enter", seen)
        self.assertEqual(names[-1], "tallyhop://drag-" + last, seen)
        for record in seen["seen"][1:-1]:
            self.assertEqual(record["event"], "tallyhop://drag-over", seen)
            self.assertEqual(set(record["payload"]), {"position"}, record)
        return seen["seen"][0]["payload"], seen["seen"][-1]["payload"]

    def run_drags(self, scale):
        paths = [os.path.join(self.home, "notes.txt"), os.path.join(self.home, "a photo.png")]
        for path in paths:
            with open(path, "w") as handle:
                handle.write("content\n")
        env = {"GDK_SCALE": str(scale)} if scale != 1 else {}
        self.start_granted_shell(granted_page(SCRIPT), **env)
        ready = self.site.wait_report("ready", timeout=30)
        self.assertTrue(all("ok" in outcome for outcome in ready["listens"]), ready)
        inner = ready["inner"]["ok"]
        self.start_drag_source(paths)

        enter, drop = self.dragged("files", FILES_AREA, "drop")
        self.assertEqual(enter["paths"], paths)
        self.assertEqual(drop["paths"], paths)
        self.check_position(drop, inner, scale)

        enter, drop = self.dragged("text", TEXT_AREA, "drop")
        self.assertEqual((enter["paths"], drop["paths"]), ([], []))
        self.check_position(drop, inner, scale)

        enter, left = self.dragged("leave", FILES_AREA, "leave", back_to=FILES_AREA)
        self.assertEqual(enter["paths"], paths)
        self.assertIsNone(left)

    def test_at_scale_1(self):
        self.run_drags(1)

    def test_at_scale_2(self):
        self.run_drags(2)


if __name__ == "__main__":
    main()
