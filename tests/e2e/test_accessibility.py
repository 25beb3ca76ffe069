"""What a screen reader and the system's process tools see of the shell: the real AT-SPI tree
(the desktop's accessibility bus and registry from at-spi2-core, on a private session bus, read
through the AT-SPI library as Orca reads it), the process name in ps and pgrep, and WM_CLASS."""

import json
import os
import subprocess
import time

from harness import HERE, Page, ShellTestCase, main, page, wait_until

APP_ID = "app.tallyhop.Tallyhop"
TREE_CHANGED = 75  # atspi_tree.py's status when the tree changed while it was read
TREE_READS = 10


def read_tree(bus_address, pid, document=False):
    """The registry's applications and the accessible tree of process `pid` (atspi_tree.py), with
    the web page's own when `document`. A page that is still loading can swap its web process or
    rebuild its tree under the read; such a read is taken again."""
    for _ in range(TREE_READS):
        result = subprocess.run(["/usr/bin/python3", os.path.join(HERE, "atspi_tree.py"), str(pid)]
                                + (["--document"] if document else []),
                                env=dict(os.environ, DBUS_SESSION_BUS_ADDRESS=bus_address),
                                capture_output=True, text=True, timeout=60)
        if result.returncode != TREE_CHANGED:
            break
        time.sleep(0.2)
    if result.returncode != 0:
        raise AssertionError("atspi_tree.py failed: %s" % result.stderr)
    return json.loads(result.stdout)


def nodes(tree, role=None, name=None):
    """Every node of `tree` (depth first) with that role and name, when given."""
    found = []
    stack = [tree]
    while stack:
        node = stack.pop()
        if (role is None or node["role"] == role) and (name is None or node["name"] == name):
            found.append(node)
        stack.extend(reversed(node["children"]))
    return found


def showing(tree, role, name):
    return [node for node in nodes(tree, role, name) if "showing" in node["states"]]


class AccessibilityTest(ShellTestCase):
    def start_read_shell(self, site_page):
        """The shell with the accessibility bridge on (the harness turns it off elsewhere), on a
        session bus of its own with the desktop's accessibility bus."""
        self.bus = self.start_session_bus()
        self.start_accessibility_bus(self.bus)
        self.site.pages["/"] = site_page
        shell = self.shell(DBUS_SESSION_BUS_ADDRESS=self.bus)
        del shell.env["NO_AT_BRIDGE"]
        del shell.env["WEBKIT_A11Y_BUS_ADDRESS"]  # the web process's too
        shell.start()
        shell.wait_window()
        return shell

    def wait_tree(self, shell, predicate, what):
        """The shell's tree once `predicate(tree)` holds."""
        last = {}

        def ready():
            last["read"] = read_tree(self.bus, shell.pid)
            tree = last["read"]["tree"]
            return tree if tree is not None and predicate(tree) else None
        try:
            return wait_until(ready, 30, 0.3, what)
        except AssertionError:
            path = os.path.join(self.home, "atspi-tree.json")
            with open(path, "w") as handle:
                json.dump(last.get("read"), handle, indent=1)
            raise AssertionError("%s; the last tree read is in %s (TALLYHOP_E2E_KEEP=1 keeps it)"
                                 % (what, path))

    def test_the_desktop_knows_the_program_by_its_names(self):
        shell = self.start_read_shell(page("<script>report('loaded', 1)</script>"))
        self.site.wait_report("loaded")
        comm = subprocess.run(["ps", "-o", "comm=", "-p", str(shell.pid)], capture_output=True,
                              text=True).stdout.strip()
        self.assertEqual(comm, "tallyhop")
        pids = subprocess.run(["pgrep", "-x", "tallyhop"], capture_output=True,
                              text=True).stdout.split()
        self.assertIn(str(shell.pid), pids)

        tree = self.wait_tree(shell, lambda tree: nodes(tree, "frame"), "the shell's frame")
        self.assertEqual(tree["role"], "application")
        self.assertEqual(tree["name"], "Tallyhop")
        self.assertEqual([node["name"] for node in nodes(tree, "frame")], ["Tallyhop"])
        # The window still belongs to the desktop entry named after the application id.
        wm_class = subprocess.run(["xprop", "-id", shell.window, "WM_CLASS"], capture_output=True,
                                  text=True).stdout
        self.assertEqual(wm_class.split("=", 1)[1].strip(), '"%s", "%s"' % (APP_ID, APP_ID))

    def test_menus_name_their_items_and_shortcuts(self):
        shell = self.start_read_shell(page("<script>report('loaded', 1)</script>"))
        self.site.wait_report("loaded")
        tree = self.wait_tree(shell, lambda tree: nodes(tree, "menu bar"), "the menu bar")
        menu_bar = nodes(tree, "menu bar")[0]
        menus = [node["name"] for node in menu_bar["children"]]
        # The Help menu may follow, or not: what it holds on Linux is decided apart.
        self.assertEqual(menus[:5], ["Tallyhop", "File", "Edit", "View", "Window"])
        self.assertLessEqual(set(menus[5:]), {"Help"})

        items = {node["name"]: node["shortcut"] for node in nodes(menu_bar)
                 if node["role"] in ("menu item", "check menu item")}
        for name, shortcut in [("About Tallyhop", ""), ("Quit Tallyhop", "<Primary>q"),
                               ("Close Window", "<Primary>w"), ("Undo", "<Primary>z"),
                               ("Redo", "<Primary><Shift>z"), ("Copy", "<Primary>c"),
                               ("Paste", "<Primary>v"), ("Select All", "<Primary>a")]:
            self.assertIn(name, items, items)
            self.assertEqual(items[name], shortcut, name)
        # The item that opens the find bar; its label ends in three dots or, as the desktop's
        # own items do, in the ellipsis character.
        finds = [name for name in items if name.startswith("Find") and items[name] == "<Primary>f"]
        self.assertEqual(len(finds), 1, items)
        self.assertIn(finds[0], ("Find\u2026", "Find..."))
        self.assertNotIn("", items, "an item without a name")

    def test_about_tells_the_product_its_website_and_licence(self):
        shell = self.start_read_shell(page("<script>report('loaded', 1)</script>"))
        self.site.wait_report("loaded")
        # About is the Help menu's first item: F10 opens the first menu, Left goes round to Help.
        for combo in ("F10", "Left", "Down", "Return"):
            shell.key(combo)
            time.sleep(0.3)
        tree = self.wait_tree(shell, lambda tree: showing(tree, "dialog", "About Tallyhop"),
                              "the About dialog")
        about = showing(tree, "dialog", "About Tallyhop")[0]
        labels = [node["name"] for node in showing(about, "label", None)]
        self.assertEqual(labels[:4], ["Tallyhop", "1.0.0",
                                      "The Tallyhop web application in a window of its own",
                                      "Website"])
        link = showing(about, "label", "Website")[0]
        self.assertEqual(link["links"], ["https://tallyhop.app/"])
        self.assertTrue(showing(about, "toggle button", "License"), "no License button")

    def test_the_find_bar_and_the_progress_line_are_named(self):
        # The page takes seconds to answer, so the progress line shows.
        shell = self.start_read_shell(Page("<!doctype html><title>slow</title>slow", delay=6))
        self.wait_tree(shell, lambda tree: showing(tree, "progress bar", "Loading page"),
                       "the named progress line on the screen")

        shell.key("ctrl+f")
        tree = self.wait_tree(shell, lambda tree: showing(tree, "text", "Find in page"),
                              "the find bar's entry")
        bar = next(node for node in nodes(tree, "filler")
                   if any(child["name"] == "Find in page" for child in node["children"]))
        self.assertEqual([(node["role"], node["name"]) for node in bar["children"]],
                         [("text", "Find in page"), ("push button", "Find Previous"),
                          ("push button", "Find Next"), ("label", ""),
                          ("push button", "Close")])
        self.assertIn("focused", bar["children"][0]["states"])


if __name__ == "__main__":
    main()
