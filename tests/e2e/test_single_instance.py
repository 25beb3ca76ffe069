"""One instance per session: a second launch on the same session bus hands over to the running
shell, which brings its window back and to the front; the second process ends with status 0
without opening a window or loading the site. Without a session bus (every other test) each
launch runs on its own. A launch whose running instance does not answer (stopped), or that finds
the shell's bus name held by another program (silent, or answering with errors), says so on
stderr within a few seconds and opens a window of its own: a start always leads somewhere."""

import os
import signal
import socket
import subprocess
import threading
import time

import dbus_wire as wire
from harness import ShellTestCase, main, page, wait_until

LOADED = page("<script>report('loaded', location.href)</script>")
BUS_NAME = "app.tallyhop.Tallyhop"


class Squatter:
    """A program that takes the shell's bus name. Silent, it never reads another message;
    otherwise it answers every call as a program that is not the shell does: with an error."""

    def __init__(self, address, silent=True):
        self.socket = wire.connect(address)
        # DO_NOT_QUEUE, as an application does.
        self.socket.sendall(wire.bus_call(2, "RequestName", "su", wire.uint32(
            wire.string(b"", BUS_NAME), wire.DO_NOT_QUEUE)))
        if not silent:
            threading.Thread(target=self._answer_with_errors, daemon=True).start()

    def _answer_with_errors(self):
        received, serial = b"", 10
        try:
            while True:
                chunk = self.socket.recv(65536)
                if not chunk:
                    return
                messages, received = wire.split_messages(received + chunk)
                for message in messages:
                    if wire.kind_of(message) != wire.METHOD_CALL:  # only calls are answered
                        continue
                    serial += 1
                    self.socket.sendall(wire.message(
                        wire.ERROR, serial,
                        [(wire.ERROR_NAME, "s", "org.freedesktop.DBus.Error.UnknownMethod"),
                         (wire.REPLY_SERIAL, "u", wire.serial_of(message)),
                         (wire.DESTINATION, "s", wire.header_fields(message)[wire.SENDER])],
                        "s", wire.string(b"", "no such method here")))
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
