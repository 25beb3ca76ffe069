"""The page bridge from real page JavaScript: refused and unknown commands, the channel-data
fetch, a wrong invoke key, the fall-back to the message transport, and raw requests."""

from harness import Page, ShellTestCase, main, page

FETCH = "plugin:__TALLYHOP_CHANNEL__|fetch"

# Runs the same calls and reports each outcome as [ok, value].
CALLS = """<script>
function settle(promise) {
  return promise.then(v => [true, v], e => [false, String(e)]);
}
window.addEventListener('load', async () => {
  const bridge = window.__TALLYHOP__;
  report('calls', {
    openUrl: await settle(bridge.invoke('plugin:opener|open_url', {url: 'https://example.com/'})),
    appCommand: await settle(bridge.invoke('greet')),
    fetchNoHeader: await settle(bridge.invoke('%s', null)),
    fetchUnknown: await settle(bridge.invoke('%s', null, {headers: {'Tallyhop-Channel-Id': '4242'}})),
    origin: location.origin,
  });
});
</script>""" % (FETCH, FETCH)

LOCAL_ANSWERS = {
    "openUrl": [False, "Command plugin:opener|open_url not allowed by ACL"],
    "appCommand": [False, "Command greet not found"],
    "fetchNoHeader": [False, "missing channel id header"],
    "fetchUnknown": [False, "data not found"],
}


class BridgeTest(ShellTestCase):
    def test_local_page_answers(self):
        self.start_shell(page(CALLS))
        calls = self.site.wait_report("calls")
        self.assertEqual(calls.pop("origin"), "https://tallyhop.app")
        self.assertEqual(calls, LOCAL_ANSWERS)
        self.assertEqual(self.launcher.records(), [])

    def test_remote_page_is_refused_application_commands(self):
        self.site.host_pages[("www.tallyhop.app", "/remote")] = page(CALLS)
        self.start_shell(page("<script>location.href = 'https://www.tallyhop.app/remote';</script>"))
        calls = self.site.wait_report("calls")
        self.assertEqual(calls.pop("origin"), "https://www.tallyhop.app")
        self.assertEqual(calls, dict(LOCAL_ANSWERS,
                                     appCommand=[False, "Command greet not allowed by ACL"]))

    def test_message_transport_gives_the_same_answers(self):
        blocked = Page(page(CALLS).body, headers={"Content-Security-Policy": "connect-src 'self'"})
        shell = self.start_shell(blocked)
        calls = self.site.wait_report("calls", count=1)
        calls.pop("origin")
        self.assertEqual(calls, LOCAL_ANSWERS)
        self.assertNotIn("wrong invoke key", shell.stderr())

    def test_wrong_key_never_settles_and_writes_one_line(self):
        shell = self.start_shell(page("""<script>
let settled = false;
fetch('ipc://localhost/greet', {method: 'POST', body: '{}', headers: {
  'Content-Type': 'application/json', 'Tallyhop-Invoke-Key': 'AAAAAAAAAAAAAAAAAAAA',
  'Tallyhop-Callback': '1', 'Tallyhop-Error': '2'}}).then(() => { settled = true; },
                                                        () => { settled = true; });
setTimeout(() => report('wrong-key', {settled: settled}), 1500);
</script>"""))
        self.assertEqual(self.site.wait_report("wrong-key"), {"settled": False})
        self.assertEqual(shell.stderr().count("wrong invoke key"), 1)
        self.assertNotIn("AAAAAAAAAAAAAAAAAAAA", shell.stderr())

    def test_raw_requests(self):
        self.start_shell(page("""<script>
(async () => {
  const get = await fetch('ipc://localhost/greet', {method: 'GET'});
  const options = await fetch('ipc://localhost/greet', {method: 'OPTIONS'});
  const missing = await fetch('ipc://localhost/greet', {method: 'POST', body: '{}'});
  report('raw', {getStatus: get.status, getBody: await get.text(),
                 optionsStatus: options.status, optionsBody: await options.text(),
                 missingStatus: missing.status, missingBody: await missing.text()});
})();
</script>"""))
        self.assertEqual(self.site.wait_report("raw"), {
            "getStatus": 405, "getBody": "only POST and OPTIONS are allowed",
            "optionsStatus": 200, "optionsBody": "",
            "missingStatus": 500, "missingBody": "missing Tallyhop-Invoke-Key header"})


if __name__ == "__main__":
    main()
