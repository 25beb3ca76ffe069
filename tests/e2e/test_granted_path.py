"""The path service's default set on the granted shell: every base directory against this
system's folders for the test's home (the XDG variables, and the user directories as the
system's own xdg-user-dir reads them from user-dirs.dirs), the pure path commands, bad input
refused, and the separators the page script gives the page."""

import os
import subprocess

from granted import GrantedTestCase, granted_page
from harness import main

DIRECTORIES = ["Audio", "Cache", "Config", "Data", "LocalData", "Document", "Download",
               "Picture", "Public", "Video", "Resource", "Temp", "AppConfig", "AppData",
               "AppLocalData", "AppCache", "AppLog", "Desktop", "Executable", "Font", "Home",
               "Runtime", "Template"]

SCRIPT = """
const DIRECTORIES = %s;
window.addEventListener('load', async () => {
  const directories = await calls(DIRECTORIES.map(
      (name) => [name, 'plugin:path|resolve_directory', {directory: name}]));
  const pure = await calls([
    ['with path', 'plugin:path|resolve_directory', {directory: 'Home', path: 'a/../b/c.txt'}],
    ['unknown directory', 'plugin:path|resolve_directory', {directory: 'Nowhere'}],
    ['resolve', 'plugin:path|resolve', {paths: ['/a', 'b', '../c']}],
    ['resolve relative', 'plugin:path|resolve', {paths: ['x']}],
    ['normalize', 'plugin:path|normalize', {path: 'a//b/./../c/'}],
    ['join', 'plugin:path|join', {paths: ['a', '/b', 'c']}],
    ['join not a list', 'plugin:path|join', {paths: 'a'}],
    ['dirname', 'plugin:path|dirname', {path: '/a/b/c.txt'}],
    ['extname', 'plugin:path|extname', {path: '/a/b.tar.gz'}],
    ['basename', 'plugin:path|basename', {path: '/a/b.txt'}],
    ['basename ext', 'plugin:path|basename', {path: '/a/b.txt', ext: '.txt'}],
    ['is_absolute', 'plugin:path|is_absolute', {path: '/a'}],
    ['is_absolute relative', 'plugin:path|is_absolute', {path: 'a'}],
    ['no path', 'plugin:path|dirname', {}]]);
  const plugin = window.__TALLYHOP__.plugins.path;
  report('paths', {directories: directories, pure: pure,
                   sep: plugin.sep, delimiter: plugin.delimiter});
});
""" % DIRECTORIES


class GrantedPathTest(GrantedTestCase):
    def test_base_directories_and_path_commands(self):
        home = self.home
        config = os.path.join(home, "config")
        os.makedirs(config, exist_ok=True)
        os.makedirs(os.path.join(home, "tmp"))
        with open(os.path.join(config, "user-dirs.dirs"), "w") as handle:
            handle.write('XDG_DOWNLOAD_DIR="$HOME/Fetched"\nXDG_MUSIC_DIR="$HOME/Tunes"\n'
                         'XDG_PICTURES_DIR="%s/Shots"\nXDG_DESKTOP_DIR="$HOME/"\n' % home)
        runtime = os.path.join(home, "run")
        os.makedirs(runtime, mode=0o700)
        env = {"XDG_RUNTIME_DIR": runtime, "TMPDIR": os.path.join(home, "tmp")}
        shell = self.start_granted_shell(granted_page(SCRIPT), **env)
        report = self.site.wait_report("paths", timeout=30)
        directories = report["directories"]

        shell_env = dict(shell.env, **env)

        def user_dir(name):
            return subprocess.run(["xdg-user-dir", name], env=shell_env, capture_output=True,
                                  text=True, check=True).stdout.strip()
        identifier = "app.tallyhop.desktop"
        data = os.path.join(home, "data")
        expected = {
            "Home": home, "Cache": os.path.join(home, "cache"), "Config": config,
            "Data": data, "LocalData": data, "Temp": os.path.join(home, "tmp"),
            "AppConfig": os.path.join(config, identifier),
            "AppData": os.path.join(data, identifier),
            "AppLocalData": os.path.join(data, identifier),
            "AppCache": os.path.join(home, "cache", identifier),
            "AppLog": os.path.join(data, identifier, "logs"),
            "Font": os.path.join(data, "fonts"),
            "Executable": os.path.join(home, ".local", "bin"),
            "Resource": os.path.dirname(os.path.realpath(shell.binary)),
            "Runtime": runtime,
            "Download": user_dir("DOWNLOAD"), "Audio": user_dir("MUSIC"),
            "Picture": user_dir("PICTURES"),
            # A user directory set to the home folder is disabled; the desktop falls back.
            "Desktop": os.path.join(home, "Desktop"),
        }
        self.assertEqual(expected["Download"], os.path.join(home, "Fetched"))
        self.assertEqual(user_dir("DESKTOP").rstrip("/"), home)
        for name, path in expected.items():
            self.assertEqual(directories[name], {"ok": path}, name)
        for name in ["Document", "Public", "Video", "Template"]:
            self.assertIn("error", directories[name], name)

        pure = report["pure"]
        self.assertEqual(pure["with path"], {"ok": os.path.join(home, "b", "c.txt")})
        self.assertEqual(pure["unknown directory"]["error"],
                         "invalid args `directory` for command `resolve_directory`: unknown "
                         "base directory `Nowhere`")
        self.assertEqual(pure["resolve"], {"ok": "/a/c"})
        self.assertTrue(pure["resolve relative"]["ok"].startswith("/"))
        self.assertTrue(pure["resolve relative"]["ok"].endswith("/x"))
        self.assertEqual(pure["normalize"], {"ok": "a/c"})
        self.assertEqual(pure["join"], {"ok": "a/b/c"})
        self.assertIn("paths", pure["join not a list"]["error"])
        self.assertEqual(pure["dirname"], {"ok": "/a/b"})
        self.assertEqual(pure["extname"], {"ok": "gz"})
        self.assertEqual(pure["basename"], {"ok": "b.txt"})
        self.assertEqual(pure["basename ext"], {"ok": "b"})
        self.assertEqual(pure["is_absolute"], {"ok": True})
        self.assertEqual(pure["is_absolute relative"], {"ok": False})
        self.assertIn("path", pure["no path"]["error"])
        self.assertEqual((report["sep"], report["delimiter"]), ("/", ":"))


if __name__ == "__main__":
    main()
