#!/usr/bin/python3
"""Prints the menu bar that a running shell exports on the session bus (the org.gtk.Menus
interface GtkApplication serves, which desktops that draw the menu bar themselves read, and from
the same model the window's own menu bar is built), as JSON: a list of top-level menus, each
{"label": ..., "items": [labels, with "-" between sections]}, labels as GTK has them ("_File").

    DBUS_SESSION_BUS_ADDRESS=... exported_menu.py BUS_NAME OBJECT_PATH

Run by the system's python3, which has GObject introspection (python3-gi)."""

import json
import sys

from gi.repository import Gio, GLib


def read_menus(bus, name, path):
    """Every menu of the model: (group, menu) -> its items (dicts of GLib variants)."""
    menus = {}
    wanted = {0}
    started = set()
    while wanted - started:
        groups = sorted(wanted - started)
        reply = bus.call_sync(name, path, "org.gtk.Menus", "Start",
                              GLib.Variant("(au)", (groups,)), GLib.VariantType("(a(uuaa{sv}))"),
                              Gio.DBusCallFlags.NONE, 5000, None)
        started.update(groups)
        for group, menu, items in reply.unpack()[0]:
            menus[(group, menu)] = items
            for item in items:
                for link in (":section", ":submenu"):
                    if link in item:
                        wanted.add(item[link][0])
    bus.call_sync(name, path, "org.gtk.Menus", "End", GLib.Variant("(au)", (sorted(started),)),
                  None, Gio.DBusCallFlags.NONE, 5000, None)
    return menus


def flatten(menus, key):
    """A menu's item labels, its sections' items in order with "-" between them."""
    labels = []
    for item in menus.get(key, []):
        if ":section" in item:
            section = flatten(menus, tuple(item[":section"]))
            if section:
                if labels:
                    labels.append("-")
                labels.extend(section)
        elif "label" in item:
            labels.append(item["label"])
    return labels


def main():
    name, path = sys.argv[1], sys.argv[2]
    bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    menus = read_menus(bus, name, path)
    bar = [{"label": item.get("label", ""), "items": flatten(menus, tuple(item[":submenu"]))}
           for item in menus.get((0, 0), []) if ":submenu" in item]
    json.dump(bar, sys.stdout, ensure_ascii=False)


if __name__ == "__main__":
    main()
