"""One instance per session: a second launch on the same session bus hands over to the running
shell, which brings its window back and to the front; the second process ends with status 0
without opening a window or loading the site. Without a session bus (every other test) each
launch runs on its own. A launch whose running instance does not answer (stopped), or that finds
the shell's bus name held by another program (silent, or answering with errors), says so on
stderr within a few seconds and opens a window of its own: a start always leads somewhere."""

import os
import signal
import socket
import struct
import subprocess
import threading
import time

from harness import ShellTestCase, main, page, wait_until

LOADED = page("<script>report('loaded', location.href)</script>")
BUS_NAME = "app.tallyhop.Tallyhop"


def _pad(data, size):
    return data + b"\0" * (-len(data) % size)


def _string(data, text):
    encoded = text.encode()
    return _pad(data, 4) + struct.pack("<I", len(encoded)) + encoded + b"\0"


def _signature(data, text):
    return data + bytes([len(text)]) + text.encode() + b"\0"


def _message(kind, serial, fields, body_signature="", body=b""):
    """A little-endian D-Bus message of `kind` (1 call, 3 error) with its header fields
    [(code, type, value)], as the wire format lays it out."""
    packed = b""
    for code, field_type, value in fields + ([(8, "g", body_signature)] if body_signature else []):
        packed = _signature(_pad(packed, 8) + bytes([code]), field_type)
        if field_type == "g":
            packed = _signature(packed, value)
        elif field_type == "u":
            packed = _pad(packed, 4) + struct.pack("<I", value)
        else:
            packed = _string(packed, value)
    head = bytes([ord("l"), kind, 0, 1]) + struct.pack("<III", len(body), serial, len(packed))
    return _pad(head + packed, 8) + body


def _bus_call(serial, member, body_signature="", body=b""):
    return _message(1, serial, [(1, "o", "/org/freedesktop/DBus"), (2, "s", "org.freedesktop.DBus"),
                                (3, "s", member), (6, "s", "org.freedesktop.DBus")],
                    body_signature, body)


def _header_fields(message):
    """{code: value} of a received message's header (string, object path and uint fields)."""
    fields, offset = {}, 16
    end = 16 + struct.unpack_from("<I", message, 12)[0]
    while offset < end:
        offset += -offset % 8
        code, length = message[offset], message[offset + 1]
        field_type = message[offset + 2:offset + 2 + length].decode()
        offset += 3 + length
        if field_type in ("s", "o"):
            offset += -offset % 4
            size = struct.unpack_from("<I", message, offset)[0]
            fields[code] = message[offset + 4:offset + 4 + size].decode()
            offset += 5 + size
        elif field_type == "g":
            fields[code] = message[offset + 1:offset + 1 + message[offset]].decode()
            offset += 2 + message[offset]
        else:  # "u"
            offset += -offset % 4
            fields[code] = struct.unpack_from("<I", message, offset)[0]
            offset += 4
    return fields


class Squatter:
    """A program that takes the shell's bus name. Silent, it never reads another message;
    otherwise it answers every call as a program that is not the shell does: with an error."""

    def __init__(self, address, silent=True):
        self.socket = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        self.socket.connect(address.split("path=", 1)[1].split(",")[0])
        self.socket.sendall(b"\0AUTH EXTERNAL " + str(os.getuid()).encode().hex().encode() + b"\r\n")
        assert self.socket.recv(4096).startswith(b"OK"), "the bus refused the squatter"
        self.socket.sendall(b"BEGIN\r\n")
        self.socket.sendall(_bus_call(1, "Hello"))
        # DO_NOT_QUEUE (4), as an application does.
        self.socket.sendall(_bus_call(2, "RequestName", "su",
                                      _pad(_string(b"", BUS_NAME), 4) + struct.pack("<I", 4)))
        if not silent:
            threading.Thread(target=self._answer_with_errors, daemon=True).start()

    def _answer_with_errors(self):
        received, serial = b"", 10
        try:
            while True:
                chunk = self.socket.recv(65536)
                if not chunk:
                    return
                received += chunk
                while len(received) >= 16:
                    body_length, _, fields_length = struct.unpack_from("<III", received, 4)
                    size = 16 + fields_length + (-(16 + fields_length) % 8) + body_length
                    if len(received) < size:
                        break
                    message, received = received[:size], received[size:]
                    if message[1] != 1:  # only calls are answered
                        continue
                    fields = _header_fields(message)
                    serial += 1
                    self.socket.sendall(_message(
                        3, serial, [(4, "s", "org.freedesktop.DBus.Error.UnknownMethod"),
                                    (5, "u", struct.unpack_from("<I", message, 8)[0]),
                                    (6, "s", fields[7])],
                        "s", _string(b"", "no such method here")))
        except OSError:
            return

    def close(self):
        # shutdown() also wakes the answering thread, which holds the connection in recv().
        try:
            self.socket.shutdown(socket.SHUT_RDWR)
        except OSError:
            pass
        self.socket.close()


def name_owner(address):
    result = subprocess.run(["gdbus", "call", "--address", address, "--dest", "org.freedesktop.DBus",
                             "--object-path", "/org/freedesktop/DBus", "--method",
                             "org.freedesktop.DBus.GetNameOwner", BUS_NAME],
                            capture_output=True, text=True, timeout=15)
    return result.stdout.strip() if result.returncode == 0 else None


def visible_windows(pid):
    result = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(pid), "--name", "."],
                            capture_output=True, text=True)
    return result.stdout.split()


class SingleInstanceTest(ShellTestCase):
    def setUp(self):
        super().setUp()
        self.bus_address = self.start_session_bus()

    def test_second_launch_raises_the_first_and_exits_0(self):
        first = self.start_shell(LOADED, DBUS_SESSION_BUS_ADDRESS=self.bus_address)
        self.site.wait_report("loaded")
        window = first.wait_window()

        # The window goes out of sight (as if minimised: Xvfb has no window manager to iconify).
        subprocess.run(["xdotool", "windowunmap", "--sync", window], check=True, timeout=15)
        self.assertNotIn(window, visible_windows(first.pid))

        second = self.shell(DBUS_SESSION_BUS_ADDRESS=self.bus_address).start()
        self.assertEqual(second.wait_exit(), 0)

        wait_until(lambda: window in visible_windows(first.pid), what="the first window shown again")
        wait_until(lambda: subprocess.run(["xdotool", "getwindowfocus"], capture_output=True,
                                          text=True).stdout.strip() == window,
                   what="the first window focused")
        self.assertTrue(first.running())
        # The second launch did not load the site: it never made a window of its own.
        self.assertEqual(len(self.site.requests_to("tallyhop.app", "/")), 1)

    def assert_launch_opens_its_own_window(self, expected_notice, other_windows=()):
        started = time.monotonic()
        second = self.shell(DBUS_SESSION_BUS_ADDRESS=self.bus_address).start()
        # (Launches in one test share one stderr log.)
        wait_until(lambda: expected_notice + "; opening a window of this launch's own"
                   in second.stderr(), what="the launch saying why it runs on its own")
        self.assertLess(time.monotonic() - started, 15, "the launch waited for the holder")
        # xdotool's search by process may also list a stopped process's windows.
        wait_until(lambda: set(visible_windows(second.pid)) - set(other_windows),
                   what="the launch's own window")
        self.site.wait_reports("loaded", count=self.loads_before + 1)
        self.assertTrue(second.running())
        return second

    def test_stopped_first_instance_does_not_stop_the_launch(self):
        first = self.start_shell(LOADED, DBUS_SESSION_BUS_ADDRESS=self.bus_address)
        self.site.wait_report("loaded")
        self.loads_before = 1
        window = first.wait_window()
        os.kill(first.pid, signal.SIGSTOP)
        try:
            self.assert_launch_opens_its_own_window(
                "(process %d) did not answer within 3 s" % first.pid, [window])
        finally:
            os.kill(first.pid, signal.SIGCONT)

    def test_squatter_on_the_bus_name_does_not_stop_the_launch(self):
        for silent, notice in ((True, "did not answer within 3 s"),
                               (False, "is not a running Tallyhop (no such method here)")):
            with self.subTest(silent=silent):
                squatter = Squatter(self.bus_address, silent)
                self.addCleanup(squatter.close)
                wait_until(lambda: name_owner(self.bus_address), what="the squatter owning it")
                self.loads_before = 0 if silent else 1
                self.site.pages["/"] = LOADED
                second = self.assert_launch_opens_its_own_window(
                    "app.tallyhop.Tallyhop on the session bus (process %d) %s"
                    % (os.getpid(), notice))
                second.stop()
                squatter.close()
                wait_until(lambda: name_owner(self.bus_address) is None, what="the name free")


if __name__ == "__main__":
    main()
