"""The shell's own page scripts under the shipped permission data: link clicks that would open a
new window are cancelled and their open request refused, window.print rejects with the refusal,
drag-region presses are swallowed, listen is refused and no event script ever runs."""

import subprocess

from harness import SITE_URL, ShellTestCase, main, page

SERVICES_PAGE = page("""
<a id="blank" href="https://other.example/blank" target="_blank">blank</a>
<a id="plain" href="https://other.example/plain">plain</a>
<div id="handle" tallyhop-drag-region>handle</div>
<button id="button-in-handle" tallyhop-drag-region="false">button</button>
<script>
const bridge = window.__TALLYHOP__;
const seen = [];
// Registered after the shell's link script, so it sees the click after it, and keeps every
// click from navigating so that each case starts from the same page.
window.addEventListener('click', (event) => {
  seen.push(event.defaultPrevented);
  event.preventDefault();
});
function click(id, modifiers) {
  const event = new MouseEvent('click', Object.assign(
      {bubbles: true, cancelable: true, composed: true, button: 0}, modifiers));
  document.getElementById(id).dispatchEvent(event);
  return seen[seen.length - 1];
}
let laterMousedown = 0;
document.addEventListener('mousedown', () => { laterMousedown++; });
function press(id) {
  const event = new MouseEvent('mousedown', {bubbles: true, cancelable: true, composed: true,
                                             button: 0, detail: 1});
  const before = laterMousedown;
  const notCancelled = document.getElementById(id).dispatchEvent(event);
  return {prevented: !notCancelled, laterListenersRan: laterMousedown > before};
}
function outcome(promise) {
  return promise.then((value) => ({ok: value}), (error) => ({error: error}));
}
report('loaded', location.href);
setTimeout(async () => {
  const clicks = {
    blank: click('blank', {}),
    ctrl: click('plain', {ctrlKey: true}),
    shift: click('plain', {shiftKey: true}),
    meta: click('blank', {metaKey: true}),
    alt: click('plain', {altKey: true, ctrlKey: true}),
    plain: click('plain', {}),
    middle: click('blank', {button: 1}),
  };
  const presses = {handle: press('handle'), button: press('button-in-handle')};
  const printed = await outcome(window.print());
  const openUrl = await outcome(bridge.invoke('plugin:opener|open_url',
                                              {url: 'https://other.example/blank'}));
  const listen = await outcome(bridge.invoke('plugin:event|listen',
      {event: 'tallyhop://resize', target: {kind: 'Any'}, handler: 1}));
  report('results', {clicks, presses, printed, openUrl, listen,
                     pathRecord: bridge.plugins.path,
                     eventObject: typeof window.__TALLYHOP_EVENT_PLUGIN_INTERNALS__});
}, 300);
window.addEventListener('resize', () => {
  report('resized', {registry: typeof window.__internal_unstable_listeners_object_id__});
});
</script>""")


class ServicesTest(ShellTestCase):
    def test_shell_page_scripts_under_the_shipped_data(self):
        shell = self.start_shell(SERVICES_PAGE)
        results = self.site.wait_report("results", timeout=30)

        self.assertEqual(results["clicks"], {
            "blank": True, "ctrl": True, "shift": True,   # cancelled by the link script
            "meta": False, "alt": False,                  # left alone
            "plain": False, "middle": False,
        })
        refusal = "Command plugin:opener|open_url not allowed by ACL"
        self.assertEqual(results["openUrl"], {"error": refusal})
        self.assertEqual(results["printed"],
                         {"error": "Command plugin:webview|print not allowed by ACL"})
        self.assertEqual(results["presses"]["handle"],
                         {"prevented": True, "laterListenersRan": False})
        self.assertEqual(results["presses"]["button"],
                         {"prevented": False, "laterListenersRan": True})
        self.assertEqual(results["listen"],
                         {"error": "Command plugin:event|listen not allowed by ACL"})
        self.assertEqual(results["pathRecord"], {"sep": "/", "delimiter": ":"})
        self.assertEqual(results["eventObject"], "object")

        # Nothing reached the launcher and the window stayed on its page.
        self.assertEqual(self.launcher.records(), [])
        self.assertEqual(len(self.site.reports_of("loaded")), 1)
        self.assertEqual(self.site.wait_report("loaded"), SITE_URL)

        # Resizing raises the window events, but with no listener no script reaches the page.
        window = shell.wait_window_id()
        subprocess.run(["xdotool", "windowsize", "--sync", window, "900", "700"],
                       capture_output=True, timeout=10)
        resized = self.site.wait_report("resized", timeout=20)
        self.assertEqual(resized, {"registry": "undefined"})

        # A close request closes the window: no listener can prevent it.
        shell.key("ctrl+w")
        self.assertEqual(shell.wait_exit(timeout=20), 0)


if __name__ == "__main__":
    main()
