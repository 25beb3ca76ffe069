#!/usr/bin/python3
"""A real GTK drag source for test_granted_drag.py, as a file manager or an editor is one: an
undecorated window at a given place with two areas, the upper one dragging files (text/uri-list),
the lower one plain text. The test drives the pointer with xdotool, so GTK's own drag code talks
the X drag-and-drop protocol with the shell. Prints "ready" once the window is on screen.

    drag_source.py X Y PATH...

Run by the system's python3, which has GObject introspection (python3-gi)."""

import sys

import gi

gi.require_version("Gdk", "3.0")
gi.require_version("Gtk", "3.0")
from gi.repository import GLib, Gdk, Gtk  # noqa: E402

WIDTH, AREA_HEIGHT = 300, 100


def area(label, target, fill):
    box = Gtk.EventBox()
    box.set_size_request(WIDTH, AREA_HEIGHT)
    box.add(Gtk.Label(label=label))
    box.drag_source_set(Gdk.ModifierType.BUTTON1_MASK, [Gtk.TargetEntry.new(target, 0, 0)],
                        Gdk.DragAction.COPY)
    box.connect("drag-data-get", lambda _w, _c, data, _i, _t: fill(data))
    return box


def main():
    x, y, paths = int(sys.argv[1]), int(sys.argv[2]), sys.argv[3:]
    uris = [GLib.filename_to_uri(path, None) for path in paths]
    window = Gtk.Window(title="drag source")
    window.set_decorated(False)
    column = Gtk.Box(orientation=Gtk.Orientation.VERTICAL)
    column.add(area("files", "text/uri-list", lambda data: data.set_uris(uris)))
    column.add(area("text", "text/plain", lambda data: data.set_text("some text", -1)))
    window.add(column)
    window.move(x, y)

    def shown(*_):
        print("ready", flush=True)
        return False

    window.connect("map-event", shown)
    window.connect("destroy", Gtk.main_quit)
    window.show_all()
    Gtk.main()


if __name__ == "__main__":
    main()
