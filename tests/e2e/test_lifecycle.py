"""Every way the process ends: Ctrl+W and Ctrl+Q end it with status 0; the signals a desktop
session and a terminal send (SIGTERM at logout, SIGHUP, SIGINT) end it as Quit does, with the exit
event once, the window state kept and status 0; closed standard streams at start do not stop it;
a failing set-up step ends it with 101 and its message."""

import os
import signal
import subprocess

from harness import ShellTestCase, main, page, wait_until

LOADED = page("<script>report('loaded', location.href)</script>")
SIZE_PAGE = page("""<script>
function size() { report('size', [innerWidth, innerHeight]); }
addEventListener('resize', size);
size();
</script>""")
EXIT_TRACE = "tallyhop-test: exit event: 0\n"


class LifecycleTest(ShellTestCase):
    def test_keys_that_end_the_process_with_status_0(self):
        for combo in ("ctrl+w", "ctrl+q"):
            with self.subTest(combo=combo):
                self.site.reports.clear()
                shell = self.start_shell(LOADED)
                self.site.wait_report("loaded")
                shell.key(combo)
                self.assertEqual(shell.wait_exit(), 0)
                self.assertEqual(shell.stderr(), "")
                self.assertEqual(shell.stdout(), "")

    def test_end_signals_quit_as_the_menu_does(self):
        state_file = os.path.join(self.home, "state", "tallyhop", "window-state")
        for number, (name, width) in enumerate(
                (("SIGTERM", 1500), ("SIGINT", 1400), ("SIGHUP", 1300)), 1):
            with self.subTest(signal=name):
                shell = self.start_shell(SIZE_PAGE, TALLYHOP_TEST_TRACE="1")
                self.site.wait_report("size", count=len(self.site.reports_of("size")) + 1)
                subprocess.run(["xdotool", "windowsize", "--sync", shell.wait_window(),
                                str(width), "900"], check=True, timeout=15)
                resized = wait_until(
                    lambda: [s for s in self.site.reports_of("size") if s[0] == width],
                    what="the page to see the new size")[-1]
                # A second signal while the shell ends changes nothing.
                os.kill(shell.pid, getattr(signal, name))
                os.kill(shell.pid, getattr(signal, name))
                self.assertEqual(shell.wait_exit(), 0)
                self.assertEqual(shell.stderr().count(EXIT_TRACE), number)
                with open(state_file) as handle:
                    text = handle.read()
                self.assertIn("width=%d\n" % width, text)
                self.assertIn("height=%d\n" % resized[1], text)

    def test_closed_standard_streams_at_start(self):
        self.site.pages["/"] = LOADED
        shell = self.shell().start(close_stdio=True)
        shell.wait_window()
        self.site.wait_report("loaded")
        shell.key("ctrl+q")
        self.assertEqual(shell.wait_exit(), 0)

    def test_failing_setup_step_exits_101(self):
        # An unreadable test certificate makes the main window's creation fail; a FIFO in its
        # place is not waited on.
        os.mkfifo(self.home + "/fifo.pem")
        for name in ("missing.pem", "fifo.pem"):
            with self.subTest(certificate=name):
                shell = self.shell(TALLYHOP_TEST_CERT=self.home + "/" + name).start()
                self.assertEqual(shell.wait_exit(), 101)
                self.assertIn("Failed to setup app: error encountered during setup hook: "
                              "cannot read the test certificate " + self.home + "/" + name,
                              shell.stderr())
        self.assertEqual(self.site.requests, [])


if __name__ == "__main__":
    main()
