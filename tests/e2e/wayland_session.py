"""A Wayland session for the e2e tests: the real Weston compositor, headless with its pixman
renderer, and a tap on the shell's connection to it.

Weston's headless backend has neither input devices nor any command that asks a window to close,
and no tool reads a window's app id or title back. So the shell reaches Weston through
`ProtocolTap`, which relays both directions unchanged (file descriptors included), records the
shell's xdg_toplevel requests (title, app id, minimum size) and can send the shell the one event
a compositor sends when the user closes a window: xdg_toplevel.close. Everything else the shell
says and hears is Weston's own.
"""

import os
import shutil
import socket
import struct
import subprocess
import tempfile
import threading
import time

WESTON = "weston"
HEADER = struct.Struct("<II")  # object id; size << 16 | opcode
MAX_FDS = 28  # libwayland's limit per message

# Request opcodes of the interfaces the tap follows (wayland.xml, xdg-shell.xml).
DISPLAY_GET_REGISTRY = 1
REGISTRY_BIND = 0
WM_BASE_GET_XDG_SURFACE = 2
XDG_SURFACE_GET_TOPLEVEL = 1
TOPLEVEL_REQUESTS = {2: "set_title", 3: "set_app_id", 7: "set_max_size", 8: "set_min_size"}
TOPLEVEL_CLOSE_EVENT = 1


def read_string(payload, at):
    """A protocol string argument at `at`: (text, offset after it)."""
    (length,) = struct.unpack_from("<I", payload, at)
    text = payload[at + 4:at + 4 + max(length - 1, 0)].decode("utf-8", "replace")
    return text, at + 4 + ((length + 3) & ~3)


class Compositor:
    """Weston, headless, pixman renderer, in a private runtime folder (0700, as Weston demands)."""

    def __init__(self):
        self.runtime_dir = tempfile.mkdtemp(prefix="tallyhop-wayland-")
        os.chmod(self.runtime_dir, 0o700)
        self.socket_name = "wayland-tallyhop"
        config_home = os.path.join(self.runtime_dir, "config")
        os.makedirs(config_home)
        env = dict(os.environ, XDG_RUNTIME_DIR=self.runtime_dir, XDG_CONFIG_HOME=config_home)
        env.pop("DISPLAY", None)
        env.pop("WAYLAND_DISPLAY", None)
        self.log_path = os.path.join(self.runtime_dir, "weston.log")
        with open(self.log_path, "wb") as log:
            self.process = subprocess.Popen(
                [WESTON, "--backend=headless-backend.so", "--use-pixman",
                 "--socket=" + self.socket_name, "--width=1920", "--height=1080",
                 "--idle-time=0"], env=env, stdin=subprocess.DEVNULL, stdout=log, stderr=log)
        path = os.path.join(self.runtime_dir, self.socket_name)
        deadline = time.monotonic() + 20
        while not os.path.exists(path):
            if self.process.poll() is not None or time.monotonic() > deadline:
                raise RuntimeError("weston did not start: %s" % self.log())
            time.sleep(0.05)
        self.socket_path = path

    def log(self):
        with open(self.log_path, errors="replace") as handle:
            return handle.read()

    def stop(self):
        if self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(10)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        shutil.rmtree(self.runtime_dir, ignore_errors=True)


class _Connection:
    """One client's connection, relayed to its own connection to the compositor."""

    def __init__(self, tap, client):
        self.tap = tap
        self.client = client
        self.server = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        self.server.connect(tap.compositor_path)
        self.to_client = threading.Lock()
        self.wm_bases, self.xdg_surfaces, self.toplevels = set(), set(), []
        self.registries = set()
        threading.Thread(target=self._relay_requests, daemon=True).start()
        threading.Thread(target=self._relay_events, daemon=True).start()

    def _relay_requests(self):
        pending = b""
        try:
            while True:
                data, fds, _, _ = socket.recv_fds(self.client, 65536, MAX_FDS)
                if not data:
                    break
                if fds:
                    socket.send_fds(self.server, [data], fds)
                else:
                    self.server.sendall(data)
                for fd in fds:
                    os.close(fd)
                pending = self._read_requests(pending + data)
        except OSError:
            pass
        self._close()

    def _read_requests(self, buffer):
        while len(buffer) >= HEADER.size:
            sender, word = HEADER.unpack_from(buffer)
            size = word >> 16
            if size < HEADER.size or len(buffer) < size:
                break
            self._request(sender, word & 0xFFFF, buffer[HEADER.size:size])
            buffer = buffer[size:]
        return buffer

    def _request(self, sender, opcode, payload):
        if sender == 1 and opcode == DISPLAY_GET_REGISTRY:
            self.registries.add(struct.unpack_from("<I", payload)[0])
        elif sender in self.registries and opcode == REGISTRY_BIND:
            interface, at = read_string(payload, 4)
            if interface == "xdg_wm_base":
                self.wm_bases.add(struct.unpack_from("<I", payload, at + 4)[0])
        elif sender in self.wm_bases and opcode == WM_BASE_GET_XDG_SURFACE:
            self.xdg_surfaces.add(struct.unpack_from("<I", payload)[0])
        elif sender in self.xdg_surfaces and opcode == XDG_SURFACE_GET_TOPLEVEL:
            toplevel = struct.unpack_from("<I", payload)[0]
            self.toplevels.append(toplevel)
            self.tap.record(self, toplevel, "get_toplevel", None)
        elif sender in self.toplevels and opcode in TOPLEVEL_REQUESTS:
            name = TOPLEVEL_REQUESTS[opcode]
            if name in ("set_title", "set_app_id"):
                value = read_string(payload, 0)[0]
            else:
                value = list(struct.unpack_from("<ii", payload))
            self.tap.record(self, sender, name, value)

    def _relay_events(self):
        buffer, fds = b"", []
        try:
            while True:
                data, received, _, _ = socket.recv_fds(self.server, 65536, MAX_FDS)
                if not data:
                    break
                buffer += data
                fds += received
                # Whole messages only, so that an injected event falls between two of them. A
                # descriptor goes out with the first bytes sent after it came in, never later than
                # the message that carries it.
                end = 0
                while len(buffer) - end >= HEADER.size:
                    size = HEADER.unpack_from(buffer, end)[1] >> 16
                    if size < HEADER.size or len(buffer) - end < size:
                        break
                    end += size
                if end:
                    with self.to_client:
                        if fds:
                            socket.send_fds(self.client, [buffer[:end]], fds)
                        else:
                            self.client.sendall(buffer[:end])
                    for fd in fds:
                        os.close(fd)
                    buffer, fds = buffer[end:], []
        except OSError:
            pass
        self._close()

    def send_close(self, toplevel):
        with self.to_client:
            self.client.sendall(HEADER.pack(toplevel, (HEADER.size << 16) | TOPLEVEL_CLOSE_EVENT))

    def _close(self):
        for end in (self.client, self.server):
            try:
                end.shutdown(socket.SHUT_RDWR)
            except OSError:
                pass


class ProtocolTap:
    """A socket in the compositor's runtime folder whose connections are relayed to it.
    `requests(name)` lists what the clients asked of their toplevels; `close_toplevel()` sends
    the first toplevel the compositor's close event."""

    def __init__(self, compositor, name):
        self.compositor_path = compositor.socket_path
        self.socket_name = name
        self.path = os.path.join(compositor.runtime_dir, name)
        self.listener = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        self.listener.bind(self.path)
        self.listener.listen(8)
        self._records = []
        self._connections = []
        self._lock = threading.Lock()
        threading.Thread(target=self._accept, daemon=True).start()

    def _accept(self):
        try:
            while True:
                client, _ = self.listener.accept()
                connection = _Connection(self, client)
                with self._lock:
                    self._connections.append(connection)
        except OSError:
            pass

    def record(self, connection, toplevel, name, value):
        with self._lock:
            self._records.append((connection, toplevel, name, value))

    def requests(self, name):
        """The values of each toplevel request `name`, in order."""
        with self._lock:
            return [value for _, _, request, value in self._records if request == name]

    def close_toplevel(self):
        """Sends xdg_toplevel.close to the first toplevel a client made; False if none."""
        with self._lock:
            toplevels = [(c, t) for c, t, request, _ in self._records if request == "get_toplevel"]
        if not toplevels:
            return False
        connection, toplevel = toplevels[0]
        connection.send_close(toplevel)
        return True

    def close(self):
        self.listener.close()
        with self._lock:
            for connection in self._connections:
                connection._close()
        try:
            os.unlink(self.path)
        except FileNotFoundError:
            pass
