"""Stand-ins for two desktop services on a test's private session bus, for the tests of the
shell's desktop integration. Runs under the system's python3 with GObject introspection (Gio):

    desktop_services.py portal COLOR_SCHEME    the settings portal (org.freedesktop.portal.Desktop)
                                               with org.freedesktop.appearance color-scheme
    desktop_services.py notifications [plain]  a notification server (org.freedesktop.Notifications)
                                               that announces body-markup as GNOME Shell, KDE and
                                               dunst do; "plain": one that does not
    desktop_services.py filemanager            a file manager (org.freedesktop.FileManager1) that
                                               records the items it is asked to show

DBUS_SESSION_BUS_ADDRESS names the bus. Once the name is owned it prints {"event": "ready"}; every
call it serves is one JSON line on standard output. Commands, one per line on standard input:
"set N" (portal: change the color scheme and announce it), "click ID" (notifications: the user
clicks notification ID).
"""

import json
import sys

import gi

gi.require_version("Gio", "2.0")
from gi.repository import Gio, GLib  # noqa: E402

PORTAL_XML = """<node><interface name="org.freedesktop.portal.Settings">
  <method name="Read"><arg type="s" direction="in"/><arg type="s" direction="in"/>
    <arg type="v" direction="out"/></method>
  <method name="ReadOne"><arg type="s" direction="in"/><arg type="s" direction="in"/>
    <arg type="v" direction="out"/></method>
  <signal name="SettingChanged"><arg type="s"/><arg type="s"/><arg type="v"/></signal>
  <property name="version" type="u" access="read"/>
</interface></node>"""

NOTIFICATIONS_XML = """<node><interface name="org.freedesktop.Notifications">
  <method name="Notify"><arg type="s" direction="in"/><arg type="u" direction="in"/>
    <arg type="s" direction="in"/><arg type="s" direction="in"/><arg type="s" direction="in"/>
    <arg type="as" direction="in"/><arg type="a{sv}" direction="in"/><arg type="i" direction="in"/>
    <arg type="u" direction="out"/></method>
  <method name="CloseNotification"><arg type="u" direction="in"/></method>
  <method name="GetCapabilities"><arg type="as" direction="out"/></method>
  <method name="GetServerInformation"><arg type="s" direction="out"/><arg type="s" direction="out"/>
    <arg type="s" direction="out"/><arg type="s" direction="out"/></method>
  <signal name="NotificationClosed"><arg type="u"/><arg type="u"/></signal>
  <signal name="ActionInvoked"><arg type="u"/><arg type="s"/></signal>
</interface></node>"""


FILE_MANAGER_XML = """<node><interface name="org.freedesktop.FileManager1">
  <method name="ShowFolders"><arg type="as" direction="in"/><arg type="s" direction="in"/></method>
  <method name="ShowItems"><arg type="as" direction="in"/><arg type="s" direction="in"/></method>
  <method name="ShowItemProperties"><arg type="as" direction="in"/><arg type="s" direction="in"/>
    </method>
</interface></node>"""


def emit(record):
    sys.stdout.write(json.dumps(record) + "\n")
    sys.stdout.flush()


class Portal:
    name = "org.freedesktop.portal.Desktop"
    path = "/org/freedesktop/portal/desktop"
    interface = "org.freedesktop.portal.Settings"
    xml = PORTAL_XML

    def __init__(self, scheme):
        self.scheme = scheme
        self.connection = None

    def call(self, method, parameters, invocation):
        name_space, key = parameters.unpack()
        emit({"event": method, "namespace": name_space, "key": key})
        if (name_space, key) != ("org.freedesktop.appearance", "color-scheme"):
            invocation.return_dbus_error("org.freedesktop.portal.Error.NotFound", "not found")
            return
        value = GLib.Variant("u", self.scheme)
        if method == "Read":  # Read wraps the value in one more variant
            value = GLib.Variant("v", value)
        invocation.return_value(GLib.Variant("(v)", (value,)))

    def command(self, words):
        if words[0] == "set":
            self.scheme = int(words[1])
            self.connection.emit_signal(
                None, self.path, self.interface, "SettingChanged",
                GLib.Variant("(ssv)", ("org.freedesktop.appearance", "color-scheme",
                                       GLib.Variant("u", self.scheme))))
            emit({"event": "changed", "value": self.scheme})

    def property(self, name):
        return GLib.Variant("u", 2)


class Notifications:
    name = "org.freedesktop.Notifications"
    path = "/org/freedesktop/Notifications"
    interface = "org.freedesktop.Notifications"
    xml = NOTIFICATIONS_XML

    def __init__(self, reads_markup=True):
        self.next_id = 0
        self.connection = None
        self.capabilities = ["actions", "body"] + (["body-markup"] if reads_markup else [])

    def call(self, method, parameters, invocation):
        if method == "Notify":
            app, replaces, icon, summary, body, actions, hints, timeout = parameters.unpack()
            if replaces:
                notification_id = replaces
            else:
                self.next_id += 1
                notification_id = self.next_id
            emit({"event": "Notify", "id": notification_id, "app": app, "replaces": replaces,
                  "icon": icon, "summary": summary, "body": body, "actions": actions,
                  "hints": sorted(hints.keys())})
            invocation.return_value(GLib.Variant("(u)", (notification_id,)))
        elif method == "CloseNotification":
            (notification_id,) = parameters.unpack()
            emit({"event": "CloseNotification", "id": notification_id})
            invocation.return_value(None)
            self.connection.emit_signal(None, self.path, self.interface, "NotificationClosed",
                                        GLib.Variant("(uu)", (notification_id, 3)))
        elif method == "GetCapabilities":
            invocation.return_value(GLib.Variant("(as)", (self.capabilities,)))
        elif method == "GetServerInformation":
            invocation.return_value(GLib.Variant("(ssss)", ("stand-in", "test", "1", "1.2")))

    def command(self, words):
        if words[0] == "click":
            self.connection.emit_signal(None, self.path, self.interface, "ActionInvoked",
                                        GLib.Variant("(us)", (int(words[1]), "default")))
            emit({"event": "clicked", "id": int(words[1])})

    def property(self, name):
        return None


class FileManager:
    name = "org.freedesktop.FileManager1"
    path = "/org/freedesktop/FileManager1"
    interface = "org.freedesktop.FileManager1"
    xml = FILE_MANAGER_XML

    def __init__(self):
        self.connection = None

    def call(self, method, parameters, invocation):
        uris, startup_id = parameters.unpack()
        emit({"event": method, "uris": uris, "startup_id": startup_id})
        invocation.return_value(None)

    def command(self, words):
        pass

    def property(self, name):
        return None


def main():
    if sys.argv[1] == "portal":
        service = Portal(int(sys.argv[2]))
    elif sys.argv[1] == "filemanager":
        service = FileManager()
    else:
        service = Notifications(reads_markup=sys.argv[2:] != ["plain"])
    loop = GLib.MainLoop()
    connection = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    service.connection = connection
    info = Gio.DBusNodeInfo.new_for_xml(service.xml).interfaces[0]
    connection.register_object(
        service.path, info,
        lambda conn, sender, path, iface, method, params, inv: service.call(method, params, inv),
        lambda conn, sender, path, iface, name: service.property(name), None)

    def acquired(*_):
        emit({"event": "ready"})

    Gio.bus_own_name_on_connection(connection, service.name, Gio.BusNameOwnerFlags.NONE,
                                   acquired, lambda *_: loop.quit())

    def on_input(channel, condition):
        line = sys.stdin.readline()
        if not line:
            loop.quit()
            return False
        if line.split():
            service.command(line.split())
        return True

    GLib.io_add_watch(sys.stdin, GLib.IO_IN | GLib.IO_HUP, on_input)
    loop.run()


if __name__ == "__main__":
    main()
