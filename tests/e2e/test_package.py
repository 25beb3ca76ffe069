"""The Debian package: built by CPack from the install rules, checked by lintian, unpacked into a
fresh root (dpkg -x), checked against the desktop and AppStream validators, and started from its
desktop entry's Exec line; the window carries the application id as WM_CLASS and the icon as
_NET_WM_ICON, and the About dialog shows the icon too.

TALLYHOP_E2E_SCREENSHOT_DIR=folder keeps a screenshot of the installed program's About dialog."""

import configparser
import gzip
import os
import re
import shlex
import shutil
import subprocess
import tempfile
import time

from harness import (Shell, ShellTestCase, binary_path, capture, count_pixels, icon_colour, main,
                     page, screenshot, wait_until)

APP_ID = "app.tallyhop.Tallyhop"
ICON_SIZES = (16, 24, 32, 48, 64, 128, 256, 512)
EXPECTED_FILES = {
    "/usr/bin/tallyhop",
    "/usr/share/applications/%s.desktop" % APP_ID,
    "/usr/share/metainfo/%s.metainfo.xml" % APP_ID,
    "/usr/share/doc/tallyhop/copyright",
    "/usr/share/doc/tallyhop/changelog.gz",
    "/usr/share/man/man1/tallyhop.1.gz",
} | {"/usr/share/icons/hicolor/%dx%d/apps/%s.png" % (s, s, APP_ID) for s in ICON_SIZES} | {
    "/usr/share/locale/%s/LC_MESSAGES/tallyhop.mo" % language for language in ("de", "es", "fr")}


def run(*command, **kwargs):
    result = subprocess.run(list(command), capture_output=True, text=True, timeout=300, **kwargs)
    if result.returncode != 0:
        raise AssertionError("%s failed (%d): %s%s" % (command[0], result.returncode,
                                                      result.stdout, result.stderr))
    return result.stdout


def png_size(path):
    with open(path, "rb") as handle:
        header = handle.read(24)
    return int.from_bytes(header[16:20], "big"), int.from_bytes(header[20:24], "big")


def xprop(window, *names):
    return run("xprop", "-id", window, *names)


class PackageTest(ShellTestCase):
    @classmethod
    def setUpClass(cls):
        cls.work = tempfile.mkdtemp(prefix="tallyhop-package-")
        build_dir = os.path.dirname(os.path.abspath(binary_path()))
        run("cpack", "-G", "DEB", "-B", cls.work, "--config",
            os.path.join(build_dir, "CPackConfig.cmake"))
        debs = [name for name in os.listdir(cls.work) if name.endswith(".deb")]
        assert len(debs) == 1, debs
        cls.deb = os.path.join(cls.work, debs[0])
        cls.root = os.path.join(cls.work, "root")
        run("dpkg", "-x", cls.deb, cls.root)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.work, ignore_errors=True)

    def installed(self, path):
        return os.path.join(self.root, path.lstrip("/"))

    def desktop_entry(self):
        parser = configparser.ConfigParser(interpolation=None)
        parser.optionxform = str
        parser.read(self.installed("/usr/share/applications/%s.desktop" % APP_ID), encoding="utf-8")
        return parser["Desktop Entry"]

    def test_package_holds_the_program_entry_icons_metadata_and_licence(self):
        listing = run("dpkg-deb", "-c", self.deb)
        files = {line.split()[-1].lstrip(".") for line in listing.splitlines()
                 if not line.startswith("d")}
        self.assertEqual(files, EXPECTED_FILES)

        fields = run("dpkg-deb", "-f", self.deb, "Package", "Version", "Architecture", "Depends")
        self.assertIn("Package: tallyhop", fields)
        self.assertIn("Version: 1.0.0", fields)
        # dpkg-shlibdeps found the libraries the program links.
        for library in ("libwebkit2gtk-4.1-0", "libgtk-3-0"):
            self.assertIn(library, fields)
        # And the launchers it runs (xdg-open, gtk-launch) are dependencies of their own.
        depends = {entry.strip().split(" ")[0] for entry in
                   fields.split("Depends:", 1)[1].strip().split(",")}
        self.assertLessEqual({"xdg-utils", "libgtk-3-bin"}, depends)
        # The Unicode data the shell needs is built in: no ICU.
        self.assertNotIn("libicu", fields)
        if shutil.which("apt-get"):
            # Every dependency resolves from the machine's package sources.
            run("apt-get", "install", "--simulate", "--no-install-recommends", self.deb)

        for size in ICON_SIZES:
            icon = self.installed("/usr/share/icons/hicolor/%dx%d/apps/%s.png" % (size, size, APP_ID))
            self.assertEqual(png_size(icon), (size, size))
        run("desktop-file-validate", self.installed("/usr/share/applications/%s.desktop" % APP_ID))
        run("appstreamcli", "validate", "--no-net",
            self.installed("/usr/share/metainfo/%s.metainfo.xml" % APP_ID))

        # One identity: entry file name, icon, window class and AppStream id agree.
        entry = self.desktop_entry()
        self.assertEqual(entry["Icon"], APP_ID)
        self.assertEqual(entry["StartupWMClass"], APP_ID)
        self.assertEqual(entry["Terminal"], "false")
        self.assertEqual(entry["Name"], "Tallyhop")
        # The catalogues' translations, merged when the package is built.
        self.assertEqual(entry["Comment[de]"], "Die Web-Anwendung Tallyhop in einem eigenen Fenster")
        with open(self.installed("/usr/share/metainfo/%s.metainfo.xml" % APP_ID),
                  encoding="utf-8") as handle:
            metainfo = handle.read()
        self.assertIn('<summary xml:lang="fr">L\'application web Tallyhop dans sa propre '
                      'fen\u00eatre</summary>', metainfo)
        self.assertIn("<id>%s</id>" % APP_ID, metainfo)
        self.assertIn('<launchable type="desktop-id">%s.desktop</launchable>' % APP_ID, metainfo)
        self.assertIn("web;", entry["Keywords"])
        with open(self.installed("/usr/share/doc/tallyhop/copyright")) as handle:
            copyright_file = handle.read()
        self.assertTrue(copyright_file.startswith(
            "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"))
        self.assertIn("\nFiles: *\nCopyright: 2026 Tallyhop\nLicense: Expat\n", copyright_file)
        with gzip.open(self.installed("/usr/share/doc/tallyhop/changelog.gz"), "rt") as handle:
            self.assertTrue(handle.read().startswith("tallyhop (1.0.0) "))
        # The manual page as man shows it, with no complaint from its formatter.
        manual = subprocess.run(["man", "--warnings", "-l",
                                 self.installed("/usr/share/man/man1/tallyhop.1.gz")],
                                capture_output=True, text=True, timeout=60,
                                env=dict(os.environ, MANWIDTH="80", MAN_KEEP_FORMATTING="0"))
        self.assertEqual(manual.returncode, 0, manual.stderr)
        self.assertEqual(manual.stderr, "")
        self.assertIn("tallyhop - the Tallyhop web application in a desktop window", manual.stdout)

    def test_lintian_finds_no_error_or_warning(self):
        # Debian's own checker, pedantic and experimental checks included; only its errors and
        # warnings fail the package (its information tags are shown).
        result = subprocess.run(["lintian", "--pedantic", "--display-experimental",
                                 "--display-info", "--tag-display-limit", "0", self.deb],
                                capture_output=True, text=True, timeout=280)
        tags = [line for line in result.stdout.splitlines() if line[:2] in ("E:", "W:")]
        self.assertEqual(tags, [], result.stdout)
        self.assertNotIn("tallyhop", result.stderr, result.stderr)

    def test_installed_program_starts_from_its_desktop_entry_with_its_icon(self):
        self.site.pages["/"] = page("<script>report('loaded', location.href)</script>")
        argv = [arg for arg in shlex.split(self.desktop_entry()["Exec"])
                if not re.fullmatch(r"%[fFuUick]", arg)]
        program = shutil.which(argv[0], path=self.installed("/usr/bin"))
        self.assertEqual(program, self.installed("/usr/bin/tallyhop"))
        env = self.shell_env()
        env["XDG_DATA_DIRS"] = self.installed("/usr/share") + ":/usr/share"
        shell = Shell(env, self.home, binary=program)
        self._shells.append(shell)
        shell.start()
        window = shell.wait_window()
        self.site.wait_report("loaded")

        self.assertEqual(xprop(window, "WM_CLASS").split("=", 1)[1].strip(),
                         '"%s", "%s"' % (APP_ID, APP_ID))
        icon = xprop(window, "_NET_WM_ICON")
        for size in (16, 32, 48, 128):
            self.assertIn("Icon (%d x %d)" % (size, size), icon)

        # About (the first item of the Help menu, the last one: F10 opens the first, Left goes
        # round to the last) shows the icon as its logo: the dialog takes it from the window icon,
        # and carries it as its own window icon too.
        for combo in ("F10", "Left", "Down", "Return"):
            shell.key(combo)
            time.sleep(0.3)
        about = wait_until(lambda: self.about_window(shell.pid, window), 10, 0.2, "About dialog")
        self.assertIn("Icon (128 x 128)", xprop(about, "_NET_WM_ICON"))
        self.assertGreater(self.icon_pixels(about), 2000)
        folder = os.environ.get("TALLYHOP_E2E_SCREENSHOT_DIR")
        if folder:
            time.sleep(0.5)
            screenshot(os.path.join(folder, "installed-about.png"))

    @staticmethod
    def about_window(pid, main_window):
        """The shell's visible dialog window besides the main window (menus are popups)."""
        found = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(pid),
                                "--name", "."], capture_output=True, text=True).stdout.split()
        for window in found:
            if window != main_window and "_NET_WM_WINDOW_TYPE_DIALOG" in xprop(
                    window, "_NET_WM_WINDOW_TYPE"):
                return window
        return None

    @staticmethod
    def icon_pixels(window):
        """Pixels of the dialog in the icon's body colour: its logo."""
        _, _, rgb = capture(window)
        return count_pixels(rgb, icon_colour)


if __name__ == "__main__":
    main()
