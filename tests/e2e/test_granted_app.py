"""The app service's default set under the granted test shell, and the grants by page: the
shell's own pages get the whole set; the remote pages of https://www.tallyhop.app get the two
commands their capability names, minus "version" under /denied/, which a deny grant covers; the
same host over plain http gets none. A pattern's path is matched against the calling page's
address, which only the message transport carries (a request's Origin header has no path), so
the denied page calls over messages. The tray's commands are granted but no tray service
exists."""

from granted import GrantedTestCase, granted_page, refusal
from harness import Page, main

# Blocks the "ipc" scheme for fetch, so the bridge takes the message transport.
MESSAGES_ONLY = {"Content-Security-Policy": "connect-src 'self'"}

TRAY = ["new", "get_by_id", "remove_by_id", "set_icon", "set_menu", "set_tooltip", "set_title",
        "set_visible", "set_temp_dir_path", "set_icon_as_template", "set_icon_with_as_template",
        "set_show_menu_on_left_click"]

LOCAL = """
const TRAY = %s;
window.addEventListener('load', async () => {
  const tray = await calls(TRAY.map((name) => [name, 'plugin:tray|' + name, {}]));
  await report('local', await calls([
    ['version', 'plugin:app|version'], ['name', 'plugin:app|name'],
    ['tallyhop_version', 'plugin:app|tallyhop_version'],
    ['identifier', 'plugin:app|identifier'], ['bundle_type', 'plugin:app|bundle_type'],
    ['register_listener', 'plugin:app|register_listener'],
    ['remove_listener', 'plugin:app|remove_listener'],
    ['supports_multiple_windows', 'plugin:app|supports_multiple_windows'],
    ['app_hide', 'plugin:app|app_hide'], ['set_app_theme', 'plugin:app|set_app_theme'],
    ['application command', 'my_command']]).then((out) => Object.assign(out, {tray: tray})));
  location.href = 'https://www.tallyhop.app/granted/page';
});
""" % TRAY

REMOTE = """
const NEXT = {'/granted/page': 'https://www.tallyhop.app/denied/page',
              '/denied/page': 'http://www.tallyhop.app/elsewhere'};
window.addEventListener('load', async () => {
  await report(location.pathname, await calls([
    ['name', 'plugin:app|name'], ['version', 'plugin:app|version'],
    ['identifier', 'plugin:app|identifier'], ['application command', 'my_command']]));
  if (NEXT[location.pathname]) {
    location.href = NEXT[location.pathname];
  }
});
"""


class GrantedAppTest(GrantedTestCase):
    def test_default_set_on_own_pages_and_the_grants_of_remote_pages(self):
        for path in ["/granted/page", "/elsewhere"]:
            self.site.pages[path] = granted_page(REMOTE)
        self.site.pages["/denied/page"] = Page(granted_page(REMOTE).body, headers=MESSAGES_ONLY)
        self.start_granted_shell(granted_page(LOCAL))
        local = self.site.wait_report("local", timeout=30)
        self.assertEqual(local, {
            "version": {"ok": "1.0.0"},
            "name": {"ok": "Tallyhop"},
            "tallyhop_version": {"ok": "1.0.0"},
            "identifier": {"ok": "app.tallyhop.desktop"},
            "bundle_type": {"ok": "app"},
            "register_listener": {"error": "Command register_listener not found"},
            "remove_listener": {"error": "Command remove_listener not found"},
            "supports_multiple_windows": {"ok": True},
            "app_hide": refusal("plugin:app|app_hide"),
            "set_app_theme": refusal("plugin:app|set_app_theme"),
            "tray": {name: {"error": "plugin tray not found"} for name in TRAY},
            "application command": {"error": "Command my_command not found"},
        })

        granted = self.site.wait_report("/granted/page", timeout=30)
        self.assertEqual(granted, {
            "name": {"ok": "Tallyhop"}, "version": {"ok": "1.0.0"},
            "identifier": refusal("plugin:app|identifier"),
            "application command": refusal("my_command")})
        denied = self.site.wait_report("/denied/page", timeout=30)
        self.assertEqual(denied["name"], {"ok": "Tallyhop"})
        self.assertEqual(denied["version"], refusal("plugin:app|version"))
        elsewhere = self.site.wait_report("/elsewhere", timeout=30)
        self.assertEqual(elsewhere, {
            "name": refusal("plugin:app|name"), "version": refusal("plugin:app|version"),
            "identifier": refusal("plugin:app|identifier"),
            "application command": refusal("my_command")})
        self.assertEqual(self.site.requests_to("www.tallyhop.app", "/elsewhere")[0]["method"],
                         "GET")


if __name__ == "__main__":
    main()
