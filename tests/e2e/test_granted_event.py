"""The event service's default set on the granted shell: listen, emit, emit_to and unlisten
between page listeners of each target kind, an invalid event name, and the window's own events
as the window manager and X cause them for real: resize and move (xdotool), blur and focus
(another window activated, then the shell's again), and a close request (Ctrl+W) that a
WebviewWindow listener prevents, until it unlistens and the next request closes the window."""

import subprocess

from granted import GrantedTestCase, granted_page
from harness import main, wait_until

SCRIPT = """
const seen = [];
const ids = {};
async function listen(name, event, target) {
  const handler = bridge.transformCallback((record) => {
    seen.push({listener: name, event: record.event, payload: record.payload});
  });
  const outcome = await call('plugin:event|listen', {event: event, target: target, handler: handler});
  ids[name] = outcome.ok;
  return outcome;
}
function of(listener) {
  return seen.filter((record) => record.listener === listener).map((record) => record.payload);
}
window.addEventListener('load', async () => {
  const listens = {
    any: await listen('any', 'page-event', {kind: 'Any'}),
    anyLabel: await listen('anyLabel', 'page-event', {kind: 'AnyLabel', label: 'main'}),
    app: await listen('app', 'app-event', {kind: 'App'}),
    resize: await listen('resize', 'tallyhop://resize', {kind: 'Window', label: 'main'}),
    move: await listen('move', 'tallyhop://move', {kind: 'Window', label: 'main'}),
    focus: await listen('focus', 'tallyhop://focus', {kind: 'Window', label: 'main'}),
    blur: await listen('blur', 'tallyhop://blur', {kind: 'Window', label: 'main'}),
    close: await listen('close', 'tallyhop://close-requested', {kind: 'WebviewWindow', label: 'main'}),
    invalid: await call('plugin:event|listen',
                        {event: 'bad name', target: {kind: 'Any'}, handler: 1}),
  };
  const emits = await calls([
    ['emit', 'plugin:event|emit', {event: 'page-event', payload: {n: 1}}],
    ['to window', 'plugin:event|emit_to',
     {target: {kind: 'Window', label: 'main'}, event: 'page-event', payload: {n: 2}}],
    ['to app', 'plugin:event|emit_to', {target: {kind: 'App'}, event: 'app-event', payload: 'a'}],
    ['to another webview', 'plugin:event|emit_to',
     {target: {kind: 'Webview', label: 'other'}, event: 'page-event', payload: {n: 3}}],
    ['no payload', 'plugin:event|emit', {event: 'app-event'}],
    ['invalid emit', 'plugin:event|emit', {event: 'a.b'}]]);
  const unlisten = await call('plugin:event|unlisten', {event: 'page-event', eventId: ids.any});
  await call('plugin:event|emit', {event: 'page-event', payload: {n: 4}});
  const unknown = await call('plugin:event|unlisten', {event: 'page-event', eventId: 999999});
  await new Promise((resolve) => setTimeout(resolve, 300));
  report('page', {listens: listens, emits: emits, unlisten: unlisten, unknown: unknown,
                  any: of('any'), anyLabel: of('anyLabel'), app: of('app'),
                  ids: Object.values(ids)});
  await step('window');
  for (let i = 0; i < 100 && !(of('close').length && of('focus').length &&
                               of('move').length && of('resize').length); i++) {
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
  report('window', {resize: of('resize'), move: of('move'), focus: of('focus').length,
                    blur: of('blur').length, close: of('close'),
                    size: await call('plugin:window|inner_size'),
                    position: await call('plugin:window|outer_position')});
  await step('unlisten-close');
  report('unlistened', await call('plugin:event|unlisten',
                                  {event: 'tallyhop://close-requested', eventId: ids.close}));
});
"""


class GrantedEventTest(GrantedTestCase):
    def test_page_and_window_events(self):
        self.start_window_manager()
        shell = self.start_granted_shell(granted_page(SCRIPT))
        window = shell.wait_window_id()
        page = self.site.wait_report("page", timeout=30)
        listens = page["listens"]
        invalid = listens.pop("invalid")
        self.assertTrue(all(isinstance(o["ok"], int) for o in listens.values()), listens)
        self.assertEqual(len(set(page["ids"])), 8)
        self.assertIn("Event name must include only alphanumeric characters, `-`, `/`, `:` "
                      "and `_`.", invalid["error"])
        self.assertIn("Event name must include only", page["emits"].pop("invalid emit")["error"])
        self.assertEqual(page["emits"], {name: {"ok": None} for name in page["emits"]})
        self.assertEqual(page["unlisten"], {"ok": None})
        self.assertEqual(page["unknown"], {"ok": None})
        # "emit" reaches every listener of the name; emit_to a window reaches Any and AnyLabel
        # listeners of its label; a listener unlistened gets nothing after.
        self.assertEqual(page["any"], [{"n": 1}, {"n": 2}, {"n": 3}])
        self.assertEqual(page["anyLabel"], [{"n": 1}, {"n": 2}, {"n": 4}])
        self.assertEqual(page["app"], ["a", None])

        # The window's own events, caused through X.
        subprocess.run(["xdotool", "windowsize", window, "900", "700"], check=True, timeout=10)
        subprocess.run(["xdotool", "windowmove", window, "50", "60"], check=True, timeout=10)
        other = subprocess.Popen(["xmessage", "-geometry", "+1500+900", "another window"])
        self.addCleanup(lambda: (other.kill(), other.wait(10)))
        other_window = wait_until(lambda: subprocess.run(
            ["xdotool", "search", "--onlyvisible", "--pid", str(other.pid), "--name", "."],
            capture_output=True, text=True).stdout.split(), 10, 0.1, "the other window")[-1]
        subprocess.run(["xdotool", "windowactivate", "--sync", other_window], timeout=10)
        subprocess.run(["xdotool", "windowactivate", "--sync", window], timeout=10)
        shell.key("ctrl+w")
        self.go("window")
        events = self.site.wait_report("window", timeout=30)
        self.assertEqual(events["resize"][-1], events["size"]["ok"])
        self.assertEqual(events["resize"][-1]["width"], 900)
        self.assertEqual(events["move"][-1], events["position"]["ok"])
        self.assertGreaterEqual(events["blur"], 1)
        self.assertGreaterEqual(events["focus"], 1)
        self.assertEqual(events["close"], [None])
        self.assertTrue(shell.running(), "a close request with a listener must not close")

        self.go("unlisten-close")
        self.assertEqual(self.site.wait_report("unlistened", timeout=30), {"ok": None})
        shell.key("ctrl+w")
        self.assertEqual(shell.wait_exit(30), 0)


if __name__ == "__main__":
    main()
