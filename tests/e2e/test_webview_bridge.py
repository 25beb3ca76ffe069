"""The web view's half of the page bridge: the "ipc" scheme reaches the shell, window.ipc exists
only in the top frame and cannot be replaced, no sub-frame can post to the message handler, and a
message posted by the top frame is answered in the page."""

from harness import Page, ShellTestCase, main, page

TOP = page("""<iframe id="child" src="https://www.tallyhop.app/child"></iframe><script>
(async () => {
  const descriptor = Object.getOwnPropertyDescriptor(window, 'ipc');
  let replaced = false;
  try { window.ipc = {postMessage() {}}; replaced = window.ipc.postMessage.length === 0; } catch (e) {}
  const get = await fetch('ipc://localhost/anything', {method: 'GET'});
  report('top', {
    ipc: typeof window.ipc, post: typeof (window.ipc && window.ipc.postMessage),
    frozen: Object.isFrozen(window.ipc), writable: descriptor.writable,
    configurable: descriptor.configurable, replaced: replaced,
    handler: typeof (window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.ipc),
    getStatus: get.status, getBody: await get.text(),
  });
})();
</script>""")

CHILD = page("""<script>
let parentIpc = 'unreachable';
try { parentIpc = typeof parent.ipc; } catch (e) {}
report('child', {
  ipc: typeof window.ipc,
  handler: typeof (window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.ipc),
  parentIpc: parentIpc,
});
</script>""")

# Blocks the "ipc" scheme for fetch, so the bridge falls back to the message handler.
MESSAGE_ONLY = Page(page("""<script>
document.addEventListener('securitypolicyviolation', e => report('blocked', e.blockedURI));
window.addEventListener('load', () => {
  window.__TALLYHOP__.invoke('no_such_command', {}).then(
    value => report('answer', {ok: true, value: value}),
    error => report('answer', {ok: false, error: String(error)}));
});
</script>""").body, headers={"Content-Security-Policy": "connect-src 'self'"})


class WebViewBridgeTest(ShellTestCase):
    def test_window_ipc_is_top_frame_only_and_fixed(self):
        self.site.host_pages[("www.tallyhop.app", "/child")] = CHILD
        self.start_shell(TOP)
        top = self.site.wait_report("top")
        self.assertEqual(top, {
            "ipc": "object", "post": "function", "frozen": True, "writable": False,
            "configurable": False, "replaced": False, "handler": "undefined",
            "getStatus": 405, "getBody": "only POST and OPTIONS are allowed"})
        child = self.site.wait_report("child")
        self.assertEqual(child, {"ipc": "undefined", "handler": "undefined",
                                 "parentIpc": "unreachable"})

    def test_a_message_from_the_top_frame_is_answered(self):
        self.start_shell(MESSAGE_ONLY)
        answer = self.site.wait_report("answer")
        self.assertTrue(self.site.wait_report("blocked").startswith("ipc:"))
        self.assertFalse(answer["ok"])
        self.assertIn("no_such_command", answer["error"])

    def test_a_message_with_a_wrong_key_gets_one_stderr_line(self):
        shell = self.start_shell(page("""<script>
            window.ipc.postMessage(JSON.stringify({cmd: 'x', callback: 1, error: 2, payload: {},
                                                   __TALLYHOP_INVOKE_KEY__: 'wrong'}));
            setTimeout(() => report('posted'), 500);
            </script>"""))
        self.site.wait_report("posted")
        self.assertEqual(shell.stderr().count("wrong invoke key"), 1)


if __name__ == "__main__":
    main()
