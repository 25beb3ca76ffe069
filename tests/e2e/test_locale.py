"""The shell in the user's language: with the locale of a German, French or Spanish desktop the
menu bar and the shell's own page (here the one for an unreachable site) are in that language,
LANGUAGE comes before LANG as in every GTK program, and a language without a catalogue is
English. Every item has a mnemonic, no two in a menu the same. The find bar's count and a
download's notice are German in German.

The menu bar is read as desktops that draw it themselves read it: the model the application
exports on its session bus (org.gtk.Menus), the one the window's own menu bar is built from; the
page as a screen reader reads it, through the desktop's accessibility bus (AT-SPI).

TALLYHOP_E2E_SCREENSHOT_DIR=folder keeps the Edit menu open in German (menus-de.png) and the
page in French (offline-fr.png)."""

import json
import os
import socket
import subprocess
import time

from harness import HERE, Page, ShellTestCase, main, page, wait_until
from test_accessibility import nodes, read_tree

APP_ID = "app.tallyhop.Tallyhop"
MENU_PATH = "/app/tallyhop/Tallyhop/menus/menubar"

# The menu bar in English, as GTK has it ("_" before the mnemonic, "-" between sections).
ENGLISH = [
    ("_Tallyhop", ["_Hide Tallyhop", "-", "_Quit Tallyhop"]),
    ("_File", ["C_lose Window", "-", "_Print\u2026"]),
    ("_Edit", ["_Undo", "_Redo", "-", "Cu_t", "_Copy", "_Paste", "Select _All", "-",
               "_Find\u2026", "Find _Next", "Find Pre_vious"]),
    ("_View", ["_Reload", "-", "Zoom _In", "Zoom _Out", "_Actual Size", "-",
               "Toggle _Full Screen"]),
    ("_Window", ["_Minimize", "Ma_ximize", "-", "C_lose Window"]),
    ("_Help", ["_About Tallyhop"]),
]

UNREACHABLE_EN = ("Tallyhop can't reach tallyhop.app", "Retry")

# name, locale variables, top-level titles, some items by (menu, position), the page's heading
# and button.
CASES = [
    ("german", {"LANG": "de_DE.UTF-8"},
     ["_Tallyhop", "_Datei", "_Bearbeiten", "_Ansicht", "_Fenster", "_Hilfe"],
     {(0, 2): "Tallyhop _beenden", (1, 0): "Fenster _schlie\u00dfen", (1, 2): "_Drucken \u2026",
      (2, 0): "_R\u00fcckg\u00e4ngig", (2, 8): "_Suchen \u2026", (3, 2): "_Vergr\u00f6\u00dfern",
      (3, 4): "_Originalgr\u00f6\u00dfe", (5, 0): "_Info zu Tallyhop"},
     ("Tallyhop kann tallyhop.app nicht erreichen", "Erneut versuchen")),
    ("french", {"LANG": "fr_FR.UTF-8"},
     ["_Tallyhop", "_Fichier", "_\u00c9dition", "_Affichage", "Fe_n\u00eatre", "Ai_de"],
     {(0, 2): "_Quitter Tallyhop", (1, 0): "_Fermer la fen\u00eatre", (1, 2): "_Imprimer\u2026",
      (2, 0): "_Annuler", (2, 8): "Rec_hercher\u2026", (3, 2): "Zoom _avant",
      (3, 4): "_Taille normale", (5, 0): "\u00c0 _propos de Tallyhop"},
     ("Tallyhop ne parvient pas \u00e0 joindre tallyhop.app", "R\u00e9essayer")),
    ("spanish", {"LANG": "es_ES.UTF-8"},
     ["_Tallyhop", "_Archivo", "_Editar", "_Ver", "Ve_ntana", "Ay_uda"],
     {(0, 2): "_Salir de Tallyhop", (1, 0): "_Cerrar ventana", (1, 2): "_Imprimir\u2026",
      (2, 0): "_Deshacer", (2, 8): "_Buscar\u2026", (3, 2): "_Ampliar",
      (3, 4): "Tama\u00f1o _normal", (5, 0): "_Acerca de Tallyhop"},
     ("Tallyhop no puede conectar con tallyhop.app", "Reintentar")),
    # LANGUAGE first, as gettext and GTK read it: French before the German of LANG.
    ("language list", {"LANG": "de_DE.UTF-8", "LANGUAGE": "fr:de"},
     ["_Tallyhop", "_Fichier", "_\u00c9dition", "_Affichage", "Fe_n\u00eatre", "Ai_de"],
     {(0, 2): "_Quitter Tallyhop"},
     ("Tallyhop ne parvient pas \u00e0 joindre tallyhop.app", "R\u00e9essayer")),
    # Brazilian Portuguese has a locale here but no catalogue of the shell's: English.
    ("no catalogue", {"LANG": "pt_BR.UTF-8"},
     [title for title, _ in ENGLISH], {(0, 2): "_Quit Tallyhop", (5, 0): "_About Tallyhop"},
     UNREACHABLE_EN),
]


def free_port():
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


def mnemonic(label):
    """The letter after the one "_" that marks it (a doubled "__" is a plain underscore)."""
    marks = label.replace("__", "").split("_")
    return marks[1][:1].lower() if len(marks) == 2 else None


def locale_env(variables):
    """Only the case's locale variables, whatever the environment of the test has."""
    env = {name: "" for name in ("LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG")}
    env.update(variables)
    return env


class LocaleTest(ShellTestCase):
    def exported_menu(self, bus):
        def read():
            result = subprocess.run(
                ["/usr/bin/python3", os.path.join(HERE, "exported_menu.py"), APP_ID, MENU_PATH],
                env=dict(os.environ, DBUS_SESSION_BUS_ADDRESS=bus), capture_output=True,
                text=True, timeout=30)
            return json.loads(result.stdout) if result.returncode == 0 else None
        return wait_until(read, what="the menu bar the shell exports")

    def page_words(self, shell):
        """The page's heading, first paragraph and button, as a screen reader reads them."""
        def read():
            tree = read_tree(self.bus, shell.pid, document=True)["tree"]
            documents = nodes(tree, "document web") if tree else []
            if not documents or not nodes(documents[0], "heading"):
                return None
            page = documents[0]
            paragraphs = [node["text"] for node in nodes(page, "paragraph")]
            return [nodes(page, "heading")[0]["name"], paragraphs[0],
                    nodes(page, "push button")[0]["name"]]
        return wait_until(read, 30, 0.3, "the shell's page in the accessibility tree")

    def start_reading(self, variables, site_page=None):
        """The shell in that locale on the test's session bus, with the desktop's accessibility
        bus; without a page of its own the site is unreachable (nothing listens on the proxy's
        port)."""
        if not hasattr(self, "bus"):
            self.bus = self.start_session_bus()
            self.start_accessibility_bus(self.bus)
        env = dict(DBUS_SESSION_BUS_ADDRESS=self.bus, **locale_env(variables))
        if site_page is None:
            env["TALLYHOP_TEST_PROXY"] = "http://127.0.0.1:%d" % free_port()
        else:
            self.site.pages["/"] = site_page
        shell = self.shell(**env)
        del shell.env["NO_AT_BRIDGE"]
        del shell.env["WEBKIT_A11Y_BUS_ADDRESS"]  # the web process's too
        shell.start()
        shell.wait_window()
        return shell

    def test_menu_bar_and_page_in_each_language(self):
        for name, variables, titles, items, page in CASES:
            with self.subTest(name):
                shell = self.start_reading(variables)
                try:
                    self.check_language(shell, titles, items, page)
                finally:
                    shell.stop()  # a second shell on the bus would hand over to this one

    def check_language(self, shell, titles, items, page):
        menu = self.exported_menu(self.bus)
        self.assertEqual([top["label"] for top in menu], titles)
        for (top, position), label in items.items():
            self.assertEqual(menu[top]["items"][position], label, (top, position))
        # The same items as in English, each with a mnemonic of its own in its menu.
        self.assertEqual([len(top["items"]) for top in menu],
                         [len(entries) for _, entries in ENGLISH])
        for labels in [titles] + [top["items"] for top in menu]:
            keys = [mnemonic(label) for label in labels if label != "-"]
            self.assertNotIn(None, keys, labels)
            self.assertEqual(len(set(keys)), len(keys), labels)
        words = self.page_words(shell)
        self.assertEqual((words[0], words[2]), page, words)

    def test_english_menu_bar_in_full(self):
        shell = self.start_reading({"LANG": "C.UTF-8"})
        self.assertEqual([(top["label"], top["items"]) for top in self.exported_menu(self.bus)],
                         [(title, entries) for title, entries in ENGLISH])
        self.assertEqual(tuple(self.page_words(shell)[0::2]), UNREACHABLE_EN)

    def test_find_bar_and_download_notice_in_german(self):
        self.bus = self.start_session_bus()
        self.start_accessibility_bus(self.bus)
        log = os.path.join(self.home, "notifications.log")
        with open(log, "w") as out:
            monitor = subprocess.Popen(
                ["dbus-monitor", "--address", self.bus, "interface='org.freedesktop.Notifications'"],
                stdout=out, stderr=subprocess.DEVNULL)
        self.addCleanup(monitor.wait, 10)
        self.addCleanup(monitor.terminate)
        self.site.pages["/report.txt"] = Page("data", "text/plain", headers={
            "Content-Disposition": "attachment; filename=report.txt"})
        shell = self.start_reading({"LANG": "de_DE.UTF-8"}, page("""<p>apple pear apple</p><script>
            window.addEventListener('keydown', (event) => {
              if (event.key !== 'F2') return;
              const link = document.createElement('a');
              link.href = '/report.txt';
              link.download = '';
              document.body.appendChild(link);
              link.click();
            });
            report('ready');</script>"""))
        self.site.wait_report("ready")
        shell.key("ctrl+f")
        time.sleep(0.5)
        subprocess.run(["xdotool", "type", "--delay", "80", "apple"], check=True, timeout=30)

        def find_bar():
            tree = read_tree(self.bus, shell.pid)["tree"]
            return tree if tree and nodes(tree, "label", "1 von 2") else None
        tree = wait_until(find_bar, 30, 0.3, "the count in German")
        for role, name in [("text", "Auf der Seite suchen"), ("push button", "Vorheriger Treffer"),
                           ("push button", "N\u00e4chster Treffer"),
                           ("push button", "Schlie\u00dfen")]:
            self.assertTrue(nodes(tree, role, name), (role, name))
        shell.key("Escape")
        time.sleep(0.5)
        shell.key("F2")

        def notices():
            with open(log, encoding="utf-8", errors="replace") as handle:
                return handle.read()
        wait_until(lambda: '"Download abgeschlossen"' in notices(), what="the notice in German")
        self.assertIn('"report.txt liegt in %s"' % os.path.join(self.home, "Downloads"),
                      notices())

    def screenshot_folder(self):
        folder = os.environ.get("TALLYHOP_E2E_SCREENSHOT_DIR")
        if not folder:
            self.skipTest("TALLYHOP_E2E_SCREENSHOT_DIR not set")
        return folder

    def test_screenshot_of_the_menus_in_german(self):
        folder = self.screenshot_folder()
        shell = self.start_reading({"LANG": "de_DE.UTF-8"})
        self.page_words(shell)
        shell.key("alt+b")  # Bearbeiten, by its mnemonic: the items show theirs
        time.sleep(1)
        self.keep(shell, os.path.join(folder, "menus-de.png"), 480)

    def test_screenshot_of_the_offline_page_in_french(self):
        folder = self.screenshot_folder()
        shell = self.start_reading({"LANG": "fr_FR.UTF-8"})
        self.page_words(shell)
        time.sleep(2)
        self.keep(shell, os.path.join(folder, "offline-fr.png"))

    def keep(self, shell, path, height=None):
        """The window's part of the screen (menus open over it are their own windows)."""
        box = shell.geometry()
        crop = "%dx%d+%d+%d" % (box["WIDTH"], height or box["HEIGHT"], box["X"], box["Y"])
        subprocess.run(["import", "-window", "root", "-crop", crop, "+repage", path], check=True,
                       timeout=30)


if __name__ == "__main__":
    main()
