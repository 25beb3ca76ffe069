"""The site's pages behind a wall: the shell's web process runs in a mount namespace of its own
under a system call filter, and sees nothing of the home folder outside WebKit's own folders.
When the sandbox cannot start (bubblewrap failing or missing, made so by a mount namespace of the
test's own that puts another file at WebKit's fixed path for it), the window shows the shell's page
saying why and the site is never asked for anything, unless TALLYHOP_DISABLE_SANDBOX=1, which runs
the site unsandboxed and says so. A page that allocates without end has its web process ended at
the memory bound, the shell's page takes over, the UI process keeps its size and Ctrl+W still
ends the shell with status 0; a page that spins in a loop is stopped once its web process stays
unresponsive, and the shell's page with Reload takes its place.

TALLYHOP_E2E_SCREENSHOT_DIR=folder keeps a screenshot of the page shown when the sandbox cannot
start."""

import os
import shutil
import subprocess
import time
import unittest

from harness import (ShellTestCase, binary_path, capture, count_pixels, icon_colour, main, page, screenshot,
                     wait_until, web_processes)

LOADED = page("<p>The site</p><script>report('loaded', location.href)</script>")
BUBBLEWRAP = "/usr/bin/bwrap"

# A file input over the whole page: a click anywhere opens the chooser.
CHOOSING = page("""<style>input { position: fixed; inset: 0; width: 100%; height: 100%; }</style>
<input type="file"><script>
const input = document.querySelector('input');
input.addEventListener('change', async () => {
  const file = input.files[0];
  report('chosen', { name: file.name, text: await file.text() });
});
report('ready', 1);
</script>""")

# 64 MiB a second, each block written so that it is really taken, and all of it kept.
ALLOCATING = page("""<p>Allocating</p><script>
const kept = [];
report('allocating', performance.now());
setInterval(() => { kept.push(new Uint8Array(6.4 * 1024 * 1024).fill(1)); }, 100);
</script>""")


def mount_namespace(pid):
    return os.readlink("/proc/%d/ns/mnt" % pid)


def status_field(pid, name):
    with open("/proc/%d/status" % pid) as handle:
        for line in handle:
            if line.startswith(name + ":"):
                return line.split(":", 1)[1].strip()
    return None


def resident_kib(pid, field="VmRSS"):
    return int(status_field(pid, field).split()[0])


def other_windows(shell):
    """Visible windows other than the shell's main window (a dialog of the shell's)."""
    found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "."],
                           capture_output=True, text=True).stdout.split()
    return [window for window in found if window != shell.wait_window_id()]


def can_make_mount_namespaces():
    if os.geteuid() != 0 or shutil.which("unshare") is None:
        return False
    return subprocess.run(["unshare", "--mount", "true"], capture_output=True).returncode == 0


class SandboxTest(ShellTestCase):
    def web_process(self, shell):
        return wait_until(lambda: (web_processes(shell.pid) or [None])[0],
                          what="the shell's web process")

    def marker(self, *parts):
        path = os.path.join(self.home, *parts)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w") as handle:
            handle.write("the user's own file\n")
        return path

    def test_the_web_process_is_walled_off_from_the_home_folder(self):
        # As on a desktop: a runtime folder of the session's own, apart from the cache.
        runtime = os.path.join(self.home, "runtime")
        os.makedirs(runtime, mode=0o700)
        markers = [self.marker("secret.txt"), self.marker("Documents", "letter.txt"),
                   self.marker("config", "other-program", "key")]
        # Not the cache folder: WebKit makes all of it visible, read-write (README, "The
        # sandbox"), so a marker there would be seen.
        shell = self.start_shell(LOADED, XDG_RUNTIME_DIR=runtime)
        self.site.wait_report("loaded")
        web = self.web_process(shell)

        self.assertNotEqual(mount_namespace(web), mount_namespace(shell.pid))
        self.assertEqual(status_field(web, "Seccomp"), "2")  # a filter, not strict mode
        root = "/proc/%d/root" % web
        for marker in markers:
            self.assertTrue(os.path.exists(marker))
            self.assertFalse(os.path.exists(root + marker), marker)
        self.assertFalse(os.path.exists(root + os.path.join(self.home, "Documents")))
        # The web process is not the shell's child but bubblewrap's.
        with open("/proc/%d/stat" % web) as handle:
            parent = int(handle.read().rsplit(")", 1)[1].split()[1])
        with open("/proc/%d/comm" % parent) as handle:
            self.assertEqual(handle.read().strip(), "bwrap")
        self.assertNotIn("sandbox", shell.stderr())


    def test_a_file_the_user_chooses_reaches_the_page(self):
        # The file chooser runs in the shell's process, outside the sandbox, and the file's
        # content reaches the page though the web process cannot see the file.
        chosen = self.marker("Documents", "chosen.txt")
        shell = self.start_shell(CHOOSING)
        self.site.wait_report("ready")
        geometry = shell.geometry()
        shell.click(geometry["WIDTH"] // 2, geometry["HEIGHT"] // 2)
        dialog = wait_until(lambda: other_windows(shell), what="the file chooser")[0]
        subprocess.run(["xdotool", "windowfocus", "--sync", dialog, "key", "ctrl+l"], timeout=15)
        subprocess.run(["xdotool", "type", "--delay", "20", chosen], timeout=30)

        def chosen_yet():
            # The first Return may only take the location's completion.
            subprocess.run(["xdotool", "key", "Return"], timeout=15)
            return self.site.reports_of("chosen")
        wait_until(chosen_yet, 20, 1, "the chosen file in the page")
        self.assertEqual(self.site.wait_report("chosen"),
                         {"name": "chosen.txt", "text": "the user's own file\n"})
        self.assertFalse(os.path.exists("/proc/%d/root%s" % (self.web_process(shell), chosen)))


@unittest.skipUnless(can_make_mount_namespaces(), "needs root to make a mount namespace")
class FailingSandboxTest(ShellTestCase):
    """Bubblewrap is replaced, for the shell alone, by a file at its fixed path."""

    def shell_with_bubblewrap(self, replacement, **env):
        fake = os.path.join(self.home, "fake-bwrap")
        with open(fake, "w") as handle:
            handle.write(replacement)
        os.chmod(fake, 0o755 if replacement.startswith("#!") else 0o644)
        wrapper = os.path.join(self.home, "in-namespace")
        with open(wrapper, "w") as handle:
            # unshare and sh exec in turn: the shell keeps the process id the harness started.
            handle.write('#!/bin/sh\nexec unshare --mount --propagation private sh -c '
                         '\'mount --bind "$0" %s && exec "$1"\' %s %s\n'
                         % (BUBBLEWRAP, fake, binary_path()))
        os.chmod(wrapper, 0o755)
        shell = self.shell(**env)
        shell.binary = wrapper
        return shell

    def wait_for_icon(self, shell):
        def icon_shown():
            _, _, rgb = capture(shell.wait_window_id())
            return count_pixels(rgb, icon_colour) > 3000
        wait_until(icon_shown, 30, 0.5, "the shell's page with the icon")

    def test_without_a_sandbox_no_site_page_is_shown(self):
        cases = [
            ("failing", "#!/bin/sh\necho 'bwrap: No permissions to create new namespace' >&2\n"
                        "exit 1\n", "/usr/bin/bwrap failed: bwrap: No permissions"),
            ("missing", "not a program\n", "/usr/bin/bwrap is missing"),
        ]
        for name, replacement, reason in cases:
            with self.subTest(name):
                shell = self.shell_with_bubblewrap(replacement).start()
                shell.wait_window()
                self.wait_for_icon(shell)
                if name == "failing":
                    folder = os.environ.get("TALLYHOP_E2E_SCREENSHOT_DIR")
                    if folder:
                        screenshot(os.path.join(folder, "no-sandbox.png"))
                lines = [line for line in shell.stderr().splitlines() if "sandbox" in line]
                self.assertEqual(len(lines), 2, shell.stderr())
                self.assertIn("the sandbox for the site's pages cannot start: " + reason,
                              lines[0])
                self.assertIn("TALLYHOP_DISABLE_SANDBOX=1", lines[1])
                # View > Reload asks nothing of the site either.
                shell.focus()
                shell.key("F5")
                self.assertEqual(self.site.requests, [])
                shell.key("ctrl+w")
                self.assertEqual(shell.wait_exit(), 0)
                self.assertEqual(self.site.requests, [])
                os.remove(shell.stderr_path)

    def test_the_user_may_run_the_site_without_the_sandbox(self):
        self.site.pages["/"] = LOADED
        shell = self.shell_with_bubblewrap("#!/bin/sh\nexit 1\n",
                                           TALLYHOP_DISABLE_SANDBOX="1").start()
        shell.wait_window()
        self.site.wait_report("loaded")
        web = wait_until(lambda: (web_processes(shell.pid) or [None])[0], what="a web process")
        self.assertEqual(mount_namespace(web), mount_namespace(shell.pid))
        self.assertIn("tallyhop: TALLYHOP_DISABLE_SANDBOX=1: the site's pages run without the "
                      "sandbox", shell.stderr())


SPINNING = page("""<p>Spinning</p><script>
report('spinning', 1).then(() => setTimeout(() => { for (;;) {} }, 200));
</script>""")


class PageBoundsTest(ShellTestCase):
    def web_process(self, shell):
        return wait_until(lambda: (web_processes(shell.pid) or [None])[0],
                          what="the shell's web process")

    def test_a_page_that_allocates_without_end_is_stopped_at_the_bound(self):
        bound_mib = int(os.environ.get("TALLYHOP_E2E_MEMORY_BOUND", "320"))
        shell = self.start_shell(LOADED, TALLYHOP_TEST_WEB_MEMORY_MIB=str(bound_mib),
                                 TALLYHOP_TEST_TRACE="1")
        self.site.wait_report("loaded")
        self.assertIn("tallyhop-test: web process memory bound: %d MiB" % bound_mib,
                      shell.stderr())
        ui_before = resident_kib(shell.pid)

        self.site.pages["/"] = ALLOCATING
        shell.focus()
        shell.key("F5")
        ended = "tallyhop: the page's web process ended (it used too much memory)"
        largest = [0]

        def ended_twice():
            for web in web_processes(shell.pid):
                try:
                    largest[0] = max(largest[0], resident_kib(web, "RssAnon"))
                except (OSError, AttributeError):
                    pass
            return shell.stderr().count(ended) >= 2
        # Reloaded once; the second end within a short time leaves the shell's page.
        wait_until(ended_twice, 60, 0.1, "two ends of the web process at the bound")
        # What the engine counts is the memory of the process's own, not the libraries it maps.
        print("largest web process seen: %d MiB of its own" % (largest[0] // 1024))
        self.assertLess(largest[0] // 1024, bound_mib + 160)
        self.assertIn(ended + "; reloading the page", shell.stderr())
        self.assertIn(ended + "; showing a Reload button", shell.stderr())
        self.assertEqual(len(self.site.reports_of("allocating")), 2)
        wait_until(lambda: count_pixels(capture(shell.wait_window_id())[2], icon_colour) > 3000,
                   30, 0.5, "the shell's page")

        ui_after = resident_kib(shell.pid)
        print("UI process: %d KiB before, %d KiB after" % (ui_before, ui_after))
        # Two ends of a page that allocates nothing cost the UI process as much (about 8 MiB: a
        # new web process and the shell's page): far from the page's hundreds.
        self.assertLess(ui_after - ui_before, 16 * 1024)
        shell.key("ctrl+w")
        self.assertEqual(shell.wait_exit(), 0)

    def test_a_page_that_spins_is_stopped_and_the_window_stays_usable(self):
        shell = self.start_shell(SPINNING)
        self.site.wait_report("spinning")
        spinning = self.web_process(shell)
        started = time.monotonic()
        # WebKit finds a web process unresponsive when it does not answer the input it is sent.
        shell.focus()
        stopped = "tallyhop: the page's web process stopped responding"

        def stopped_yet():
            if stopped in shell.stderr():
                return True
            # Shift: a key the page is sent and that the shell's page's button ignores.
            shell.key("shift")
            return False
        wait_until(stopped_yet, 40, 1, "the spinning page stopped")
        print("stopped %.1f s after it began to spin" % (time.monotonic() - started))
        wait_until(lambda: not os.path.exists("/proc/%d" % spinning) or
                   status_field(spinning, "State").startswith("Z"), what="its process gone")
        wait_until(lambda: count_pixels(capture(shell.wait_window_id())[2], icon_colour) > 3000,
                   30, 0.5, "the shell's page")
        self.assertEqual(len(self.site.reports_of("spinning")), 1)  # not reloaded by itself
        shell.key("ctrl+w")
        self.assertEqual(shell.wait_exit(), 0)


if __name__ == "__main__":
    main()
