"""Every way the process ends: Ctrl+W and Ctrl+Q end it with status 0; closed standard streams at
start do not stop it; a failing set-up step ends it with 101 and its message."""

import os

from harness import ShellTestCase, main, page

LOADED = page("<script>report('loaded', location.href)</script>")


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
