"""The opener's default set on the granted shell, with its scopes as the capability files give
them: open_url inside the default URL scope reaches the launcher, outside it (another scheme,
"with" where no entry accepts one, an address a deny entry covers) it is refused and nothing
starts; open_path under the home folder's scope opens, under its denied folder and outside it
is refused; reveal_item_in_dir asks the desktop's file manager (a stand-in on the test's private
session bus, desktop_services.py filemanager) to show exactly the items, and a missing item ends
the call with the system's error and shows nothing.

Links and files go through the real xdg-open to the harness's stand-in browser, registered here
for plain text files too."""

import os
import subprocess

from granted import GrantedTestCase, granted_page
from harness import main

SCRIPT = """
window.addEventListener('load', async () => {
  await step('start');
  const u = (url, extra) => Object.assign({url: url}, extra || {});
  report('opener', await calls([
    ['https', 'plugin:opener|open_url', u('https://other.example/opened')],
    ['mailto', 'plugin:opener|open_url', u('mailto:someone@other.example')],
    ['ftp', 'plugin:opener|open_url', u('ftp://other.example/file')],
    ['with', 'plugin:opener|open_url', u('https://other.example/with', {with: 'inAppBrowser'})],
    ['denied', 'plugin:opener|open_url', u('https://www.other.example/page')],
    ['no url', 'plugin:opener|open_url', {}],
    ['path', 'plugin:opener|open_path', {path: HOME + '/notes.txt'}],
    ['private path', 'plugin:opener|open_path', {path: HOME + '/private/secret.txt'}],
    ['outside path', 'plugin:opener|open_path', {path: '/etc/hostname'}],
    ['dotted path', 'plugin:opener|open_path', {path: HOME + '/.hidden'}],
    ['reveal', 'plugin:opener|reveal_item_in_dir', {paths: [HOME + '/notes.txt', HOME + '/private']}],
    ['reveal missing', 'plugin:opener|reveal_item_in_dir',
     {paths: [HOME + '/notes.txt', HOME + '/missing.txt']}],
    ['reveal not a list', 'plugin:opener|reveal_item_in_dir', {paths: HOME}]]));
});
"""


class GrantedOpenerTest(GrantedTestCase):
    def test_open_url_open_path_and_reveal(self):
        home = self.home
        os.makedirs(os.path.join(home, "private"))
        for name in ["notes.txt", "private/secret.txt", ".hidden"]:
            with open(os.path.join(home, name), "w") as handle:
                handle.write("some notes\n")
        # The stand-in browser opens plain text files as well, as a desktop's editor would.
        editor = "tallyhop-test-editor.desktop"
        with open(os.path.join(self.launcher.applications, editor), "w") as handle:
            handle.write("[Desktop Entry]\nType=Application\nName=Test editor\nExec=%s %%f\n"
                         "MimeType=text/plain;\n" % self.launcher.browser_path)
        subprocess.run(["xdg-mime", "default", editor, "text/plain"],
                       env=self.launcher.profile_env(), check=True)
        bus = self.start_session_bus()
        files = self.start_desktop_service(bus, "filemanager")
        self.start_granted_shell(granted_page("const HOME = %r;\n" % home + SCRIPT),
                                 DBUS_SESSION_BUS_ADDRESS=bus)
        self.go("start")
        r = self.site.wait_report("opener", timeout=30)
        self.assertEqual(r["https"], {"ok": None})
        self.assertEqual(r["mailto"], {"ok": None})
        self.assertEqual(r["ftp"], {"error": "Not allowed to open url ftp://other.example/file"})
        self.assertEqual(r["with"], {"error": "Not allowed to open url "
                                              "https://other.example/with with inAppBrowser"})
        self.assertEqual(r["denied"],
                         {"error": "Not allowed to open url https://www.other.example/page"})
        self.assertIn("url", r["no url"]["error"])
        self.assertEqual(r["path"], {"ok": None})
        for name, path in [("private path", home + "/private/secret.txt"),
                           ("outside path", "/etc/hostname"), ("dotted path", home + "/.hidden")]:
            self.assertEqual(r[name], {"error": "Not allowed to open path " + path}, name)
        self.assertEqual(r["reveal"], {"ok": None})
        self.assertEqual(r["reveal missing"], {"error": "No such file or directory (os error 2)"})
        self.assertIn("paths", r["reveal not a list"]["error"])

        self.launcher.wait_records(3)
        self.assertEqual(sorted(self.launcher.targets()),
                         sorted(["https://other.example/opened", "mailto:someone@other.example",
                                 home + "/notes.txt"]))
        shown = files.wait_event(lambda event: event["event"] == "ShowItems")
        self.assertEqual(shown["uris"], ["file://" + home + "/notes.txt",
                                         "file://" + home + "/private"])
        self.assertEqual(len(files.events("ShowItems")), 1, "a failing reveal shows nothing")


if __name__ == "__main__":
    main()
