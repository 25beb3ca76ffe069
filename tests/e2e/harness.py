"""End-to-end test harness: the real shell binary (test build) under the running X display,
reaching its shipped host names on a local HTTPS test site through a local proxy.

Stdlib only. See README.md in this folder for the API.
"""

import atexit
import faulthandler
import http.server
import json
import os
import select
import shutil
import signal
import socket
import socketserver
import ssl
import subprocess
import sys
import tempfile
import threading
import time
import unittest
import urllib.parse

HERE = os.path.dirname(os.path.abspath(__file__))
SITE_DIR = os.path.join(HERE, "site")
ATSPI_BUS_LAUNCHER = "/usr/libexec/at-spi-bus-launcher"

# The host names the test certificate names. The test build trusts the certificate for the same
# hosts (platform/harness_environment.h); keep the two lists equal.
CERT_HOSTS = ["tallyhop.app", "www.tallyhop.app", "sub.tallyhop.app",
              "other.example", "www.other.example", "localhost"]

USER_AGENT = ("Mozilla/5.0 (Macintosh; Intel Mac OS X 10_15_7) AppleWebKit/605.1.15 "
              "(KHTML, like Gecko) TallyhopDesktop/1.0")
SITE_URL = "https://tallyhop.app/"

# Served at /harness.js: `report(kind, data)` posts one report to the site.
HARNESS_JS = """
window.report = function report(kind, data) {
  const body = JSON.stringify({kind: kind, data: data === undefined ? null : data});
  return fetch('/report', {method: 'POST', headers: {'Content-Type': 'application/json'},
                           body: body});
};
"""

DEFAULT_TIMEOUT = 20

# TALLYHOP_E2E_DEBUG=1 traces every tunnel and site connection on stderr, and dumps the
# harness threads when a report does not come.
_DEBUG = bool(os.environ.get("TALLYHOP_E2E_DEBUG"))
_DEBUG_START = time.monotonic()


def _debug(message, *args):
    if _DEBUG:
        sys.stderr.write("[net %8.3f %s] %s\n" % (time.monotonic() - _DEBUG_START,
                                                  threading.current_thread().name,
                                                  message % args))


def binary_path():
    path = os.environ.get("TALLYHOP_BINARY")
    if not path:
        sys.exit("TALLYHOP_BINARY is not set: the path of the test build's tallyhop binary")
    return path


def wait_until(predicate, timeout=DEFAULT_TIMEOUT, interval=0.05, what="condition"):
    deadline = time.monotonic() + timeout
    while True:
        value = predicate()
        if value:
            return value
        if time.monotonic() > deadline:
            raise AssertionError("timed out after %ss waiting for %s" % (timeout, what))
        time.sleep(interval)


# ---- Certificate -------------------------------------------------------------------------------

# A TLS server certificate as macOS 10.15 and later accept one, even as a pinned anchor: a leaf
# (CA:FALSE) for server authentication, its names in subjectAltName, RSA 2048 and SHA-256, valid
# for far less than 825 days. The configuration is complete, so the system's openssl.cnf (whose
# -x509 defaults make a CA) adds nothing.
CERT_CONFIG = """[req]
distinguished_name = subject
x509_extensions = leaf
prompt = no
[subject]
CN = tallyhop.app
[leaf]
basicConstraints = critical, CA:FALSE
keyUsage = critical, digitalSignature, keyEncipherment
extendedKeyUsage = serverAuth
subjectKeyIdentifier = hash
subjectAltName = %s
"""


def make_certificate(directory):
    """A self-signed leaf server certificate for CERT_HOSTS; returns (cert_path, key_path)."""
    cert = os.path.join(directory, "cert.pem")
    key = os.path.join(directory, "key.pem")
    config = os.path.join(directory, "cert.cnf")
    san = ",".join("DNS:" + host for host in CERT_HOSTS) + ",IP:127.0.0.1"
    with open(config, "w") as f:
        f.write(CERT_CONFIG % san)
    subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-sha256", "-nodes",
                    "-keyout", key, "-out", cert, "-days", "2", "-config", config],
                   check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return cert, key


# ---- Test site ---------------------------------------------------------------------------------

class Page:
    """A response of the test site: body (str or bytes), content type, extra headers, status."""

    def __init__(self, body, content_type="text/html; charset=utf-8", headers=None, status=200,
                 delay=0, declared_length=None):
        self.body = body.encode() if isinstance(body, str) else body
        self.content_type = content_type
        self.headers = dict(headers or {})
        self.status = status
        # Seconds to wait before answering; a Content-Length larger than the body sent (the
        # connection then closes early, as a broken transfer does).
        self.delay = delay
        self.declared_length = declared_length


class _SiteHandler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def setup(self):
        super().setup()
        _debug("site: accepted %s (%s)", self.client_address, type(self.request).__name__)

    def finish(self):
        _debug("site: done with %s", self.client_address)
        super().finish()

    def _host(self):
        return (self.headers.get("Host") or "").split(":")[0].lower()

    def _record(self, body):
        entry = {"method": self.command, "host": self._host(), "path": self.path,
                 "headers": {k: v for k, v in self.headers.items()}, "body": body,
                 "time": time.time()}
        _debug("site: %s %s %s%s", self.client_address, self.command, self._host(), self.path)
        self.server.site._log_request(entry)
        return entry

    def _read_body(self):
        length = int(self.headers.get("Content-Length") or 0)
        return self.rfile.read(length) if length else b""

    def _send(self, page):
        if page.delay:
            time.sleep(page.delay)
        self.send_response(page.status)
        self.send_header("Content-Type", page.content_type)
        self.send_header("Content-Length", str(page.declared_length or len(page.body)))
        if page.declared_length:
            self.close_connection = True
        self.send_header("Cache-Control", "no-store")
        for name, value in page.headers.items():
            self.send_header(name, value)
        self.end_headers()
        if self.command != "HEAD":
            self.wfile.write(page.body)
            if page.declared_length:
                self.wfile.flush()

    def do_GET(self):
        self._record(None)
        self._send(self.server.site._page_for(self._host(), self.path))

    do_HEAD = do_GET

    def do_POST(self):
        body = self._read_body()
        self._record(body.decode("utf-8", "replace"))
        path = urllib.parse.urlsplit(self.path).path
        if path == "/report":
            try:
                report = json.loads(body or b"{}")
            except ValueError:
                report = {"kind": "invalid", "data": body.decode("utf-8", "replace")}
            report["host"] = self._host()
            report["referer"] = self.headers.get("Referer")
            self.server.site._add_report(report)
            self._send(Page("ok", "text/plain"))
            return
        self._send(self.server.site._page_for(self._host(), self.path))


class _ThreadingHTTPServer(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True
    allow_reuse_address = True


class TestSite:
    """The local site, HTTPS (and plain HTTP for proxied http:// requests), any host name.

    pages: {path: Page | str} for every host; host_pages: {(host, path): Page | str}. A path not
    found there is served from tests/e2e/site/, else 404. "/harness.js" serves `report()`.
    """

    def __init__(self, cert, key):
        self.pages = {}
        self.host_pages = {}
        self.requests = []
        self.reports = []
        self._lock = threading.Condition()
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(cert, key)
        self._https = _ThreadingHTTPServer(("127.0.0.1", 0), _SiteHandler)
        # The handshake runs in each connection's own thread: a client that connects and sends
        # nothing (WebKit preconnects) must not stall the accepting loop.
        self._https.socket = context.wrap_socket(self._https.socket, server_side=True,
                                                 do_handshake_on_connect=False)
        self._https.site = self
        self._http = _ThreadingHTTPServer(("127.0.0.1", 0), _SiteHandler)
        self._http.site = self
        for server in (self._https, self._http):
            threading.Thread(target=server.serve_forever, daemon=True).start()
        _debug("site: https %d, http %d", self.https_port, self.http_port)

    @property
    def https_port(self):
        return self._https.server_address[1]

    @property
    def http_port(self):
        return self._http.server_address[1]

    def close(self):
        for server in (self._https, self._http):
            server.shutdown()
            server.server_close()

    def _page_for(self, host, raw_path):
        path = urllib.parse.urlsplit(raw_path).path
        with self._lock:
            page = self.host_pages.get((host, path), self.pages.get(path))
        if page is None and path == "/harness.js":
            page = Page(HARNESS_JS, "text/javascript")
        if page is None:
            file_path = os.path.normpath(os.path.join(SITE_DIR, path.lstrip("/") or "index.html"))
            if file_path.startswith(SITE_DIR) and os.path.isfile(file_path):
                with open(file_path, "rb") as handle:
                    page = Page(handle.read(), _content_type(file_path))
        if page is None:
            page = Page("not found", "text/plain", status=404)
        return Page(page) if isinstance(page, str) else page

    def _log_request(self, entry):
        with self._lock:
            self.requests.append(entry)
            self._lock.notify_all()

    def _add_report(self, report):
        with self._lock:
            self.reports.append(report)
            self._lock.notify_all()

    def wait_report(self, kind, timeout=DEFAULT_TIMEOUT, count=1):
        """Waits until `count` reports of `kind` arrived; returns the data of the last one."""
        return self.wait_reports(kind, timeout, count)[count - 1]["data"]

    def wait_reports(self, kind, timeout=DEFAULT_TIMEOUT, count=1):
        deadline = time.monotonic() + timeout
        with self._lock:
            while True:
                found = [r for r in self.reports if r.get("kind") == kind]
                if len(found) >= count:
                    return found
                left = deadline - time.monotonic()
                if left <= 0:
                    if _DEBUG:
                        faulthandler.dump_traceback(all_threads=True)
                    raise AssertionError(
                        "no report %r within %ss (reports: %r; requests: %r)"
                        % (kind, timeout, [r.get("kind") for r in self.reports],
                           [(r["method"], r["host"], r["path"]) for r in self.requests]))
                self._lock.wait(left)

    def reports_of(self, kind):
        with self._lock:
            return [r["data"] for r in self.reports if r.get("kind") == kind]

    def requests_to(self, host=None, path=None):
        with self._lock:
            return [r for r in self.requests
                    if (host is None or r["host"] == host)
                    and (path is None or urllib.parse.urlsplit(r["path"]).path == path)]

    def wait_request(self, host=None, path=None, timeout=DEFAULT_TIMEOUT):
        return wait_until(lambda: self.requests_to(host, path), timeout,
                          what="a request to %s%s" % (host or "*", path or ""))[0]


def _content_type(path):
    return {".html": "text/html; charset=utf-8", ".js": "text/javascript",
            ".css": "text/css", ".json": "application/json", ".png": "image/png"}.get(
        os.path.splitext(path)[1], "application/octet-stream")


# ---- Proxy -------------------------------------------------------------------------------------

class Proxy:
    """An HTTP proxy on 127.0.0.1 that sends every CONNECT tunnel to the site's HTTPS port and
    every plain http request to its HTTP port, whatever the host. `connects` lists the host:port
    of every tunnel asked for; `refusals[host] = status` (or `refusals["host:port"]`) makes it
    refuse tunnels to that host (or port) with that status."""

    def __init__(self, site, port=0):
        self.site = site
        self.connects = []
        # host or host:port -> HTTP status the proxy answers a CONNECT there with (403, 502...)
        self.refusals = {}
        self._listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        self._listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        self._listener.bind(("127.0.0.1", port))
        self._listener.listen(64)
        self._closed = False
        self._accepting = threading.Thread(target=self._accept_loop, daemon=True)
        self._accepting.start()
        _debug("proxy: %s", self.url)

    @property
    def url(self):
        return "http://127.0.0.1:%d" % self._listener.getsockname()[1]

    def close(self):
        # Closing a socket does not wake a thread blocked in accept() on it, and the descriptor
        # number is handed to the next test's listener: a stale loop would then take that test's
        # tunnels and send them to this (closed) site. shutdown() makes accept() fail now.
        self._closed = True
        try:
            self._listener.shutdown(socket.SHUT_RDWR)
        except OSError:
            pass
        self._accepting.join()
        self._listener.close()

    def _accept_loop(self):
        while not self._closed:
            try:
                client, _ = self._listener.accept()
            except OSError:
                return
            if self._closed:
                client.close()
                return
            threading.Thread(target=self._serve, args=(client,), daemon=True).start()

    def _serve(self, client):
        _debug("proxy: client %s connected", client.getpeername())
        try:
            head = b""
            while b"\r\n\r\n" not in head:
                chunk = client.recv(65536)
                if not chunk:
                    _debug("proxy: client %s closed after %d bytes of head", client.getpeername(),
                           len(head))
                    client.close()
                    return
                head += chunk
            _debug("proxy: head %r", head[:80])
            request_line = head.split(b"\r\n", 1)[0].decode("latin-1")
            method, target = request_line.split(" ")[:2]
            if method == "CONNECT":
                self.connects.append(target)
                refusal = (self.refusals.get(target.lower())
                           or self.refusals.get(target.rsplit(":", 1)[0].lower()))
                if refusal:
                    # The proxy refuses the tunnel, as a filtering or failing proxy does.
                    client.sendall(b"HTTP/1.1 %d %s\r\nContent-Length: 0\r\n\r\n"
                                   % (refusal, http.HTTPStatus(refusal).phrase.encode()))
                    client.close()
                    return
                upstream = socket.create_connection(("127.0.0.1", self.site.https_port))
                _debug("proxy: CONNECT %s -> %s, %d early bytes", target,
                       upstream.getsockname(), len(head.split(b"\r\n\r\n", 1)[1]))
                client.sendall(b"HTTP/1.1 200 Connection established\r\n\r\n")
                rest = head.split(b"\r\n\r\n", 1)[1]
                if rest:
                    upstream.sendall(rest)
            else:
                upstream = socket.create_connection(("127.0.0.1", self.site.http_port))
                parts = urllib.parse.urlsplit(target)
                origin_form = (parts.path or "/") + ("?" + parts.query if parts.query else "")
                head = head.replace(target.encode("latin-1"), origin_form.encode("latin-1"), 1)
                upstream.sendall(head)
            _splice(client, upstream)
        except OSError as error:
            _debug("proxy: error %s (site https %d)", error, self.site.https_port)
            client.close()


def _splice(a, b):
    sockets = [a, b]
    name = b.getsockname() if _DEBUG else None
    counts = {"client": 0, "site": 0}
    try:
        while True:
            readable, _, _ = select.select(sockets, [], [], 60)
            if not readable:
                _debug("proxy: %s idle, closing %r", name, counts)
                return
            for source in readable:
                data = source.recv(65536)
                side = "client" if source is a else "site"
                if not data:
                    _debug("proxy: %s EOF from %s, closing %r", name, side, counts)
                    return
                counts[side] += len(data)
                (b if source is a else a).sendall(data)
    except OSError as error:
        _debug("proxy: %s error %s %r", name, error, counts)
    finally:
        a.close()
        b.close()


# ---- The system launcher and a stand-in browser ------------------------------------------------

# Runs where a browser would: started by the real xdg-open through the desktop file that the test
# profile registers as the default handler. Every start appends one JSON line about itself and
# about its parent, the launcher that started it.
BROWSER_SCRIPT = """#!/usr/bin/python3
import json, os, sys
def fds(pid):
    def target(fd):
        try:
            return os.readlink("/proc/%d/fd/%d" % (pid, fd))
        except OSError:
            return None
    return {str(fd): target(fd) for fd in (0, 1, 2)}
def process(pid):
    try:
        return read_process(pid)
    except OSError:
        return None
def read_process(pid):
    with open("/proc/%d/stat" % pid) as handle:
        fields = handle.read().rsplit(")", 1)[1].split()
    with open("/proc/%d/cmdline" % pid, "rb") as handle:
        argv = [a.decode("utf-8", "surrogateescape") for a in handle.read().split(b"\\0")[:-1]]
    return {"argv": argv, "pid": pid, "ppid": int(fields[1]), "pgid": int(fields[2]),
            "sid": int(fields[3]), "fds": fds(pid)}
record = {"argv": sys.argv[1:], "pid": os.getpid(), "ppid": os.getppid(), "sid": os.getsid(0),
          "pgid": os.getpgid(0), "fds": fds(os.getpid()), "launcher": process(os.getppid())}
with open(__RECORD__, "a") as out:
    out.write(json.dumps(record) + "\\n")
"""

BROWSER_SCHEMES = ("http", "https", "mailto", "tel")


class Launcher:
    """The real system launcher (/usr/bin/xdg-open) with a stand-in browser registered in the
    test profile as the default handler for http, https, mailto and tel (a desktop file in
    $XDG_DATA_HOME/applications, made the default by `xdg-mime default`). Every start of the
    browser appends one JSON line: {"argv": [arguments after the program], "pid", "ppid", "sid",
    "pgid", "fds": {"0": target, "1": target, "2": target}, "launcher": the same of the process
    that started it, with its whole "argv"}."""

    DESKTOP_ID = "tallyhop-test-browser.desktop"

    def __init__(self, home):
        self.home = home
        self.record_path = os.path.join(home, "browser.jsonl")
        self.browser_path = os.path.join(home, "browser")
        self.applications = os.path.join(home, "data", "applications")
        os.makedirs(self.applications, exist_ok=True)
        os.makedirs(os.path.join(home, "config"), exist_ok=True)
        with open(self.browser_path, "w") as handle:
            handle.write(BROWSER_SCRIPT.replace("__RECORD__", repr(self.record_path)))
        os.chmod(self.browser_path, 0o755)
        with open(os.path.join(self.applications, self.DESKTOP_ID), "w") as handle:
            handle.write("[Desktop Entry]\nType=Application\nName=Test browser\n"
                         "Exec=%s %%u\nMimeType=%s\n" % (self.browser_path, "".join(
                             "x-scheme-handler/%s;" % scheme for scheme in BROWSER_SCHEMES)))
        self.register()

    def profile_env(self):
        """The environment xdg-utils sees from the shell: the test profile, no desktop."""
        return desktop_neutral(dict(os.environ, HOME=self.home,
                                    XDG_DATA_HOME=os.path.join(self.home, "data"),
                                    XDG_CONFIG_HOME=os.path.join(self.home, "config")))

    def register(self):
        subprocess.run(["xdg-mime", "default", self.DESKTOP_ID] +
                       ["x-scheme-handler/" + scheme for scheme in BROWSER_SCHEMES],
                       env=self.profile_env(), check=True)

    def unregister(self):
        """Removes the stand-in as a handler: no application handles the schemes any more.
        Returns the handler the system still has for https ("" when none)."""
        for folder in ("config", os.path.join("data", "applications")):
            path = os.path.join(self.home, folder, "mimeapps.list")
            if os.path.exists(path):
                os.remove(path)
        os.remove(os.path.join(self.applications, self.DESKTOP_ID))
        return subprocess.run(["xdg-mime", "query", "default", "x-scheme-handler/https"],
                              env=self.profile_env(), capture_output=True,
                              text=True).stdout.strip()

    def shell_env(self):
        """What the shell's environment needs for this launcher: nothing, it is the system's."""
        return {}

    def records(self):
        try:
            with open(self.record_path) as handle:
                return [json.loads(line) for line in handle if line.strip()]
        except FileNotFoundError:
            return []

    def targets(self):
        """The last argument of every start: the URL or path handed over."""
        return [r["argv"][-1] for r in self.records() if r["argv"]]

    def wait_records(self, count=1, timeout=DEFAULT_TIMEOUT):
        return wait_until(lambda: self.records() if len(self.records()) >= count else None,
                          timeout, what="%d browser start(s)" % count)


RECORDING_LAUNCHER_SCRIPT = """#!/usr/bin/env python3
import json, os, sys
record = {"argv": sys.argv[1:], "pid": os.getpid(), "ppid": os.getppid(), "sid": os.getsid(0),
          "pgid": os.getpgid(0)}
with open(__RECORD__, "a") as out:
    out.write(json.dumps(record) + "\\n")
"""


class RecordingLauncher(Launcher):
    """On macOS, a program in place of the system launcher itself (TALLYHOP_TEST_LAUNCHER):
    the real /usr/bin/open would open the link in the machine's browser, and a stand-in
    browser would have to be registered with Launch Services. Each start appends one JSON line
    (`argv` after the program, `pid`, `ppid`, `sid`, `pgid`)."""

    def __init__(self, home):
        self.home = home
        self.record_path = os.path.join(home, "launcher.jsonl")
        self.path = os.path.join(home, "launcher")
        with open(self.path, "w") as handle:
            handle.write(RECORDING_LAUNCHER_SCRIPT.replace("__RECORD__", repr(self.record_path)))
        os.chmod(self.path, 0o755)

    def shell_env(self):
        return {"TALLYHOP_TEST_LAUNCHER": self.path}


def system_launcher(home):
    """The launcher the tests meet: the real xdg-open and a stand-in browser on Linux."""
    return RecordingLauncher(home) if sys.platform == "darwin" else Launcher(home)


# What makes xdg-open pick a desktop's own opener (gio, kde-open, exo-open, ...) instead of its
# generic path, and the browsers it tries after the registered handler: none of them comes from
# the developer's session.
DESKTOP_VARIABLES = ("XDG_CURRENT_DESKTOP", "XDG_SESSION_DESKTOP", "DESKTOP_SESSION", "DESKTOP",
                     "KDE_FULL_SESSION", "KDE_SESSION_VERSION", "GNOME_DESKTOP_SESSION_ID",
                     "MATE_DESKTOP_SESSION_ID", "LXQT_SESSION_CONFIG", "XDG_CONFIG_DIRS")


def desktop_neutral(env):
    for name in DESKTOP_VARIABLES:
        env.pop(name, None)
    # A program that does not exist: after the registered handler xdg-open tries $BROWSER, which
    # must not find a browser of the machine's.
    env["BROWSER"] = "tallyhop-test-no-browser"
    return env


# ---- The shell ---------------------------------------------------------------------------------

SANDBOX_OPT_OUTS = ("TALLYHOP_DISABLE_SANDBOX", "WEBKIT_DISABLE_SANDBOX_THIS_IS_DANGEROUS")


def descendants(pid):
    """Every process below `pid` (its children, theirs, ...), as process ids."""
    parents = {}
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            try:
                with open("/proc/%s/stat" % entry) as handle:
                    fields = handle.read().rsplit(")", 1)[1].split()
            except OSError:
                continue
            parents.setdefault(int(fields[1]), []).append(int(entry))
    found, queue = [], [pid]
    while queue:
        for child in parents.get(queue.pop(), []):
            found.append(child)
            queue.append(child)
    return found


def web_processes(pid):
    """The WebKit web processes below the shell `pid`: under the sandbox they are bubblewrap's
    children, not the shell's."""
    found = []
    for process in descendants(pid):
        try:
            with open("/proc/%d/comm" % process) as handle:
                if handle.read().startswith("WebKitWebProces"):
                    found.append(process)
        except OSError:
            pass
    return found


class Shell:
    """One run of the shell binary under $DISPLAY, with its XDG folders and HOME in `home`."""

    def __init__(self, env, home, binary=None):
        self.env = env
        self.home = home
        self.binary = binary or binary_path()
        self.process = None
        self.window = None
        self.stdout_path = os.path.join(home, "stdout.log")
        self.stderr_path = os.path.join(home, "stderr.log")

    def start(self, extra_env=None, close_stdio=False):
        env = dict(self.env)
        env.update(extra_env or {})
        if close_stdio:
            # The shell starts with descriptors 0, 1 and 2 closed.
            command = ["/bin/sh", "-c", 'exec 0<&- 1>&- 2>&- "$0"', self.binary]
            self.process = subprocess.Popen(command, env=env, stdin=subprocess.DEVNULL,
                                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        else:
            with open(self.stdout_path, "ab") as out, open(self.stderr_path, "ab") as err:
                self.process = subprocess.Popen([self.binary], env=env, stdin=subprocess.DEVNULL,
                                                stdout=out, stderr=err)
        self.window = None
        return self

    @property
    def pid(self):
        return self.process.pid

    def running(self):
        return self.process is not None and self.process.poll() is None

    def wait_exit(self, timeout=DEFAULT_TIMEOUT):
        """The exit status; fails when the process does not end in time."""
        try:
            return self.process.wait(timeout)
        except subprocess.TimeoutExpired:
            raise AssertionError("the shell did not exit within %ss" % timeout)

    def stop(self):
        if self.running():
            self.process.send_signal(signal.SIGTERM)
            try:
                self.process.wait(10)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()

    def stderr(self):
        try:
            with open(self.stderr_path, encoding="utf-8", errors="replace") as handle:
                return handle.read()
        except FileNotFoundError:
            return ""

    def stdout(self):
        try:
            with open(self.stdout_path, encoding="utf-8", errors="replace") as handle:
                return handle.read()
        except FileNotFoundError:
            return ""

    # X helpers (xdotool). The main window is the visible window named "Tallyhop" of this process.
    def wait_window(self, timeout=DEFAULT_TIMEOUT):
        def find():
            if not self.running():
                raise AssertionError("the shell ended (status %s) before showing a window; "
                                     "the end of its stderr:\n%s"
                                     % (self.process.returncode,
                                        "\n".join(self.stderr().splitlines()[-20:])))
            result = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(self.pid),
                                     "--name", "."], capture_output=True, text=True)
            ids = result.stdout.split()
            return ids[-1] if ids else None
        self.window = wait_until(find, timeout, 0.1, "the shell's window")
        return self.window

    def window_name(self):
        return _xdotool("getwindowname", self.wait_window_id()).strip()

    def wait_window_id(self):
        return self.window or self.wait_window()

    def geometry(self):
        """{"X", "Y", "WIDTH", "HEIGHT"} of the window, in pixels."""
        out = _xdotool("getwindowgeometry", "--shell", self.wait_window_id())
        values = dict(line.split("=", 1) for line in out.split() if "=" in line)
        return {k: int(v) for k, v in values.items() if k in ("X", "Y", "WIDTH", "HEIGHT")}

    def focus(self):
        window = self.wait_window_id()
        subprocess.run(["xdotool", "windowfocus", "--sync", window], capture_output=True, timeout=10)
        return window

    def key(self, combo):
        """Presses a key combination in the window, e.g. "ctrl+w"."""
        # XTEST input to the focused window: GTK ignores events sent to a window directly.
        self.focus()
        _xdotool("key", "--clearmodifiers", combo)

    def click(self, x, y):
        """Clicks at window coordinates (x, y), in pixels from the window's top-left corner."""
        window = self.focus()
        _xdotool("mousemove", "--window", window, str(x), str(y))
        _xdotool("click", "1")


def _xdotool(*args):
    result = subprocess.run(["xdotool"] + list(args), capture_output=True, text=True, timeout=15)
    return result.stdout


def screenshot(path):
    """The whole X screen as an image file (ImageMagick's import)."""
    subprocess.run(["import", "-window", "root", path], check=True, timeout=30)


def capture(window):
    """The window's pixels: (width, height, rgb bytes, rows top to bottom)."""
    data = subprocess.run(["import", "-window", window, "-depth", "8", "ppm:-"], check=True, timeout=30,
                          capture_output=True).stdout
    fields, at = [], 0
    while len(fields) < 4:  # magic, width, height, maximum value
        while data[at:at + 1].isspace():
            at += 1
        end = at
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[at:end])
        at = end
    return int(fields[1]), int(fields[2]), data[at + 1:]


def count_pixels(rgb, predicate, rows=None, width=None):
    """How many pixels satisfy predicate(r, g, b); `rows` (start, end) limits it to those rows of
    an image `width` pixels wide."""
    if rows is not None:
        rgb = rgb[rows[0] * width * 3:rows[1] * width * 3]
    return sum(1 for i in range(0, len(rgb) - 2, 3) if predicate(rgb[i], rgb[i + 1], rgb[i + 2]))


def icon_colour(r, g, b):
    """The teal-to-indigo body of the product icon."""
    return r < 110 and g > 60 and b > 140


# ---- Test cases --------------------------------------------------------------------------------

# What a failed test prints of the shell's stderr and of the page's reports: their ends, each line
# clipped, so that a shell that logged for minutes still leaves a readable failure.
FAILURE_STDERR_LINES = 200
FAILURE_REPORTS = 50
FAILURE_LINE_CHARACTERS = 500


def _problem_count(result):
    if result is None:
        return 0
    return (len(result.failures) + len(result.errors)
            + len(getattr(result, "unexpectedSuccesses", ())))


def _shown_of(total, limit):
    return "all %d" % total if total <= limit else "the last %d of %d" % (limit, total)


def _clip(line):
    if len(line) <= FAILURE_LINE_CHARACTERS:
        return line
    return line[:FAILURE_LINE_CHARACTERS] + " ... (%d characters)" % len(line)


def _tail(path, title, limit):
    """A heading and the last `limit` lines of the file at `path`, each clipped."""
    try:
        with open(path, encoding="utf-8", errors="replace") as handle:
            lines = handle.read().splitlines()
    except FileNotFoundError:
        return ["---- %s: no such file ----" % title]
    return (["---- %s: %s lines ----" % (title, _shown_of(len(lines), limit))]
            + [_clip(line) for line in lines[-limit:]])


class ShellTestCase(unittest.TestCase):
    """A test case with a fresh site, proxy, launcher and home folder per test.

    self.site, self.proxy, self.launcher, self.home; self.shell() makes a Shell that uses them
    (same home each call, so state persists across restarts within one test)."""

    def setUp(self):
        self.home = tempfile.mkdtemp(prefix="tallyhop-e2e-")
        self.cert, self.key = make_certificate(self.home)
        self.site = TestSite(self.cert, self.key)
        self.proxy = Proxy(self.site)
        self.launcher = system_launcher(self.home)
        self._shells = []

    def tearDown(self):
        for shell in self._shells:
            shell.stop()
        self.proxy.close()
        self.site.close()

    def run(self, result=None):
        # The home, with the shell's logs in it, outlives tearDown: only once the cleanups have
        # run too is it known whether the test failed.
        problems_before = _problem_count(result)
        result = super().run(result)
        try:
            if _problem_count(result) > problems_before:
                self._print_what_the_shell_said()
        finally:
            self._remove_home()
        return result

    def _print_what_the_shell_said(self):
        """The end of the shell's stderr and the page's last reports, after a failure."""
        home = getattr(self, "home", None)
        if home is None:
            return
        name = self.id().rsplit(".", 1)[-1]
        logs = sorted({shell.stderr_path for shell in getattr(self, "_shells", [])}
                      or {os.path.join(home, "stderr.log")})
        out = ["", "==== %s failed: what the shell and the page said ====" % name]
        for path in logs:
            out += _tail(path, "the shell's stderr (%s)" % os.path.basename(path),
                         FAILURE_STDERR_LINES)
        reports = self.site.reports if hasattr(self, "site") else []
        out.append("---- the page's reports (%s) ----" % _shown_of(len(reports), FAILURE_REPORTS))
        out += [_clip(json.dumps(report, sort_keys=True)) for report in reports[-FAILURE_REPORTS:]]
        out.append("==== end of %s ====" % name)
        sys.stderr.write("\n".join(out) + "\n")
        sys.stderr.flush()

    def _remove_home(self):
        home = getattr(self, "home", None)
        if home is None:
            return
        if os.environ.get("TALLYHOP_E2E_KEEP"):
            print("kept", home, file=sys.stderr)
        else:
            shutil.rmtree(home, ignore_errors=True)

    def start_session_bus(self):
        """Starts a private D-Bus session bus for this test, stopped at its end; returns its address."""
        bus = subprocess.Popen(
            ["dbus-daemon", "--session", "--nofork", "--print-address=1",
             "--address=unix:path=" + os.path.join(self.home, "session-bus")],
            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)

        def stop():
            bus.stdout.close()
            bus.terminate()
            bus.wait(10)

        self.addCleanup(stop)
        address = bus.stdout.readline().strip()
        self.assertTrue(address, "dbus-daemon gave no address")
        return address

    def start_accessibility_bus(self, bus_address):
        """Starts the desktop's own accessibility bus on the session bus at `bus_address`
        (at-spi-bus-launcher, whose bus starts the AT-SPI registry when first asked), stopped at
        the test's end; returns once the launcher answers there."""
        env = dict(os.environ, DBUS_SESSION_BUS_ADDRESS=bus_address)
        launcher = subprocess.Popen([ATSPI_BUS_LAUNCHER, "--launch-immediately"], env=env,
                                    stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                    stderr=subprocess.DEVNULL)

        def stop():
            launcher.terminate()
            launcher.wait(10)

        self.addCleanup(stop)

        def answers():
            if launcher.poll() is not None:
                raise AssertionError("at-spi-bus-launcher ended (%s)" % launcher.returncode)
            return subprocess.run(
                ["gdbus", "call", "--session", "--dest", "org.a11y.Bus", "--object-path",
                 "/org/a11y/bus", "--method", "org.a11y.Bus.GetAddress"],
                env=env, capture_output=True, timeout=10).returncode == 0
        wait_until(answers, DEFAULT_TIMEOUT, 0.1, "the accessibility bus")

    def start_desktop_service(self, bus_address, *arguments):
        """Starts a stand-in desktop service (desktop_services.py) on the bus at `bus_address`,
        stopped at the test's end, and waits until it owns its name; returns it."""
        service = DesktopService(bus_address, arguments)
        self.addCleanup(service.stop)
        service.wait_event(lambda event: event["event"] == "ready", what="the service's name")
        return service

    def start_wayland_tap(self):
        """A tap on the Wayland connection of the shells that use it (wayland_session.py), closed
        at the test's end: `shell(WAYLAND_DISPLAY=tap.socket_name)`."""
        import wayland_session
        if _compositor is None:
            self.skipTest("not in the Wayland group (TALLYHOP_E2E_WAYLAND)")
        tap = wayland_session.ProtocolTap(_compositor, "tap-%d" % len(self._shells))
        self.addCleanup(tap.close)
        return tap

    def shell_env(self):
        # The sandbox stays on unless a test turns it off.
        env = desktop_neutral(
            {k: v for k, v in os.environ.items()
             if not k.startswith("TALLYHOP_TEST_") and k not in SANDBOX_OPT_OUTS})
        for name in ("data", "cache", "config", "state"):
            os.makedirs(os.path.join(self.home, name), exist_ok=True)
        env.update({
            "HOME": self.home,
            "XDG_DATA_HOME": os.path.join(self.home, "data"),
            "XDG_CACHE_HOME": os.path.join(self.home, "cache"),
            "XDG_CONFIG_HOME": os.path.join(self.home, "config"),
            "XDG_STATE_HOME": os.path.join(self.home, "state"),
            "TALLYHOP_TEST_PROXY": self.proxy.url,
            "TALLYHOP_TEST_CERT": self.cert,
            **self.launcher.shell_env(),
            # No session bus: nothing outside the test is reached, and no bus is started for it.
            "DBUS_SESSION_BUS_ADDRESS": "unix:path=" + os.path.join(self.home, "no-bus"),
            "NO_AT_BRIDGE": "1",
            # No accessibility bus either (there is no session bus to find it on): said outright,
            # or WebKit's sandboxed web process tries to reach one through its proxy and warns.
            "WEBKIT_A11Y_BUS_ADDRESS": "",
        })
        return env

    def shell(self, **extra_env):
        shell = Shell(self.shell_env(), self.home)
        shell.env.update(extra_env)
        self._shells.append(shell)
        return shell

    def start_shell(self, page=None, **extra_env):
        """Serves `page` at "/" (when given), starts the shell and waits for its window."""
        if page is not None:
            self.site.pages["/"] = page
        shell = self.shell(**extra_env).start()
        shell.wait_window()
        return shell


class DesktopService:
    """A stand-in desktop service (desktop_services.py: the settings portal or a notification
    server) run by the system's python3, which has GObject introspection. `events()` lists what
    it reported (one dict per JSON line); `send(line)` gives it a command."""

    def __init__(self, bus_address, arguments):
        env = dict(os.environ, DBUS_SESSION_BUS_ADDRESS=bus_address)
        self._events = []
        self._lock = threading.Condition()
        self.process = subprocess.Popen(
            ["/usr/bin/python3", os.path.join(HERE, "desktop_services.py")] + list(arguments),
            env=env, stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
        threading.Thread(target=self._read, daemon=True).start()

    def _read(self):
        try:
            for line in self.process.stdout:
                with self._lock:
                    self._events.append(json.loads(line))
                    self._lock.notify_all()
        except (ValueError, OSError):
            pass  # closed by stop()

    def events(self, name=None):
        with self._lock:
            return [e for e in self._events if name is None or e["event"] == name]

    def wait_event(self, predicate, timeout=DEFAULT_TIMEOUT, what="an event"):
        return wait_until(lambda: [e for e in self.events() if predicate(e)], timeout,
                          what="%s from the stand-in service (events: %r)"
                          % (what, self.events()[-5:]))[-1]

    def send(self, line):
        self.process.stdin.write(line + "\n")
        self.process.stdin.flush()

    def stop(self):
        if self.process.poll() is None:
            self.process.stdin.close()
            try:
                self.process.wait(10)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        self.process.stdout.close()


def page(body_html, head=""):
    """An HTML page that loads the report helper before its own content."""
    return Page("<!doctype html><html><head><meta charset='utf-8'><script src='/harness.js'></script>"
                + head + "</head><body>" + body_html + "</body></html>")


def ensure_display():
    """Starts a private Xvfb screen (1920x1080x24) unless a display is given and may be used.

    Xvfb picks a free display number itself (-displayfd), so tests running side by side never
    share or steal a screen, which "xvfb-run -a" cannot promise."""
    if os.environ.get("DISPLAY") and not os.environ.get("TALLYHOP_E2E_XVFB"):
        return
    read_end, write_end = os.pipe()
    server = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1920x1080x24",
                               "-nolisten", "tcp", "-noreset"],
                              pass_fds=(write_end,), stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL)
    os.close(write_end)
    number = b""
    while not number.endswith(b"\n"):
        chunk = os.read(read_end, 16)
        if not chunk:
            sys.exit("Xvfb did not start")
        number += chunk
    os.close(read_end)
    os.environ["DISPLAY"] = ":" + number.decode().strip()
    atexit.register(_stop_server, server)


def _stop_server(server):
    server.terminate()
    try:
        server.wait(10)
    except subprocess.TimeoutExpired:
        server.kill()


_compositor = None


def ensure_compositor():
    """Starts the Wayland session of the e2e-wayland group (TALLYHOP_E2E_WAYLAND=1): a headless
    Weston for the whole file; shells get GDK_BACKEND=wayland and no X display."""
    global _compositor
    import wayland_session
    _compositor = wayland_session.Compositor()
    atexit.register(_compositor.stop)
    os.environ.pop("DISPLAY", None)
    os.environ.update({"XDG_RUNTIME_DIR": _compositor.runtime_dir, "GDK_BACKEND": "wayland",
                       "WAYLAND_DISPLAY": _compositor.socket_name})


def main():
    if os.environ.get("TALLYHOP_E2E_WAYLAND"):
        ensure_compositor()
    else:
        ensure_display()
    unittest.main(verbosity=2)
