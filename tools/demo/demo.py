#!/usr/bin/env python3
"""Runs the shell's test build against the local test site of the end-to-end tests, with a demo
page: the user agent, a link to another host (handed to xdg-open, which starts a stand-in
browser whose start the demo prints), a download, and a bridge call with its refusal. Nothing
reaches the network: the site, its certificate and the proxy the shell goes through are all local.

    demo.py BINARY                      the shell on your display, until you close it
    demo.py BINARY --screenshot FILE    under a private Xvfb screen: the page with its bridge
                                        call answered, saved as a PNG, then the shell is closed
"""

import argparse
import os
import pathlib
import shutil
import subprocess
import sys
import tempfile
import time

ROOT = pathlib.Path(__file__).resolve().parents[2]
sys.path.insert(0, str(ROOT / "tests" / "e2e"))
import harness  # noqa: E402  (the end-to-end tests' site, proxy and launcher)

DEMO_PAGE = (pathlib.Path(__file__).parent / "index.html").read_text(encoding="utf-8")


def serve(site):
    site.pages["/"] = harness.Page(DEMO_PAGE)
    site.pages["/demo-report.txt"] = harness.Page(
        "Served by the demo site.\n", content_type="text/plain",
        headers={"Content-Disposition": "attachment; filename=demo-report.txt"})
    site.pages["/demo-answer"] = harness.Page("")


def save_window(window, path):
    """The shell's window as a PNG, once the page's header and the call's answer are painted."""

    def header_blue(r, g, b):
        return abs(r - 0x2D) < 8 and abs(g - 0x5B) < 8 and abs(b - 0xD7) < 8

    def refusal_red(r, g, b):
        return r > 0x90 and g < 0x60 and b < 0x60

    def painted():
        width, _, rgb = harness.capture(window)
        return (harness.count_pixels(rgb, header_blue) > width * 20
                and harness.count_pixels(rgb, refusal_red) > 50)

    harness.wait_until(painted, timeout=30, interval=0.5, what="the demo page painted")
    subprocess.run(["import", "-window", window, path], check=True, timeout=30)


def environment(home, proxy, cert, launcher):
    env = harness.desktop_neutral(dict(os.environ))
    for name in ("data", "cache", "config", "state", "Downloads"):
        os.makedirs(os.path.join(home, name), exist_ok=True)
    env.update({
        "HOME": home,
        "XDG_DATA_HOME": os.path.join(home, "data"),
        "XDG_CACHE_HOME": os.path.join(home, "cache"),
        "XDG_CONFIG_HOME": os.path.join(home, "config"),
        "XDG_STATE_HOME": os.path.join(home, "state"),
        "TALLYHOP_TEST_PROXY": proxy.url,
        "TALLYHOP_TEST_CERT": cert,
        **launcher.shell_env(),
    })
    return env


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("binary")
    parser.add_argument("--screenshot", metavar="FILE")
    args = parser.parse_args()

    home = tempfile.mkdtemp(prefix="tallyhop-demo-")
    cert, key = harness.make_certificate(home)
    site = harness.TestSite(cert, key)
    proxy = harness.Proxy(site)
    launcher = harness.system_launcher(home)
    serve(site)
    if args.screenshot:
        os.environ["TALLYHOP_E2E_XVFB"] = "1"
        harness.ensure_display()
        site.pages["/"] = harness.Page(DEMO_PAGE.replace("location.hash === '#call'", "true"))
    env = environment(home, proxy, cert, launcher)
    # A session of its own: a running Tallyhop of the user's is not asked to take over.
    env["DBUS_SESSION_BUS_ADDRESS"] = "unix:path=" + os.path.join(home, "no-bus")
    shell = harness.Shell(env, home, binary=args.binary)
    try:
        shell.start()
        shell.wait_window()
        print("Tallyhop is showing the demo site (data in a temporary folder).")
        if args.screenshot:
            answer = site.wait_request(path="/demo-answer")
            body = answer["body"]
            print("bridge call:", body.decode() if isinstance(body, bytes) else body)
            save_window(shell.window, args.screenshot)
            print("screenshot:", args.screenshot)
            return 0
        seen = 0
        while shell.running():
            targets = launcher.targets()
            for target in targets[seen:]:
                print("the default browser would open:", target)
            seen = len(targets)
            time.sleep(0.5)
        return 0
    finally:
        shell.stop()
        proxy.close()
        site.close()
        shutil.rmtree(home, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
