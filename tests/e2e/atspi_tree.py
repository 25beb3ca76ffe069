"""Prints, as one JSON object, what a screen reader reads of one process through the real AT-SPI
registry: the registry's applications (name, process id) and the accessible tree of the
application whose process id is given, each node as {role, name, description, shortcut, links,
states, children}. With --document the web page's tree is read too (it stops at the page
otherwise), and each node that holds text has it as "text" as well.

Run by the system's python3 (GObject introspection, gir1.2-atspi-2.0) with the test's session bus
in DBUS_SESSION_BUS_ADDRESS, on which at-spi-bus-launcher runs:

    atspi_tree.py PID [--document]
"""

import json
import sys

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402

MAX_DEPTH = 16
# The web page's own tree lives in the web process; the shell's widgets are what is read here.
LEAVES = {"document web", "internal frame", "embedded component"}


def shortcut(node):
    """The accelerator part of the action's key binding ("mnemonic;path;accelerator")."""
    try:
        action = node.get_action_iface()
        if action is None or action.get_n_actions() == 0:
            return ""
        binding = action.get_key_binding(0) or ""
    except gi.repository.GLib.Error:
        return ""
    parts = binding.split(";")
    return parts[2] if len(parts) > 2 else ""


def links(node):
    """The addresses of the links in the node's text (a label's markup links)."""
    try:
        hypertext = node.get_hypertext_iface()
        if hypertext is None:
            return []
        return [hypertext.get_link(index).get_uri(0) for index in range(hypertext.get_n_links())]
    except gi.repository.GLib.Error:
        return []


def text(node):
    """The node's text, when it has the Text interface; None otherwise."""
    try:
        if "Text" not in node.get_interfaces():
            return None
        return Atspi.Text.get_text(node, 0, Atspi.Text.get_character_count(node))
    except gi.repository.GLib.Error:
        return None


def describe(node, leaves, depth=0):
    role = node.get_role_name()
    states = node.get_state_set()
    entry = {
        "role": role,
        "name": node.get_name() or "",
        "description": node.get_description() or "",
        "shortcut": shortcut(node),
        "links": links(node),
        "states": sorted(name for name in ("showing", "visible", "focused", "sensitive")
                         if states.contains(getattr(Atspi.StateType, name.upper()))),
        "children": [],
    }
    if leaves != LEAVES:
        entry["text"] = text(node)
    if depth < MAX_DEPTH and role not in leaves:
        for index in range(node.get_child_count()):
            child = node.get_child_at_index(index)
            if child is not None:
                entry["children"].append(describe(child, leaves, depth + 1))
    return entry


# The exit status when the tree changed under the read (a node or a whole web process went away
# between listing a child and reading it): the caller reads again.
TREE_CHANGED = 75


def main():
    pid = int(sys.argv[1])
    leaves = LEAVES - {"document web"} if "--document" in sys.argv[2:] else LEAVES
    Atspi.set_timeout(5000, 20000)
    desktop = Atspi.get_desktop(0)
    applications, tree = [], None
    for index in range(desktop.get_child_count()):
        application = desktop.get_child_at_index(index)
        if application is None:
            continue
        try:
            application_pid = application.get_process_id()
        except gi.repository.GLib.Error:
            continue
        applications.append({"name": application.get_name() or "", "pid": application_pid})
        if application_pid == pid:
            try:
                tree = describe(application, leaves)
            except gi.repository.GLib.Error as error:
                print("the tree changed while it was read: %s" % error.message, file=sys.stderr)
                sys.exit(TREE_CHANGED)
    json.dump({"applications": applications, "tree": tree}, sys.stdout)


if __name__ == "__main__":
    main()
