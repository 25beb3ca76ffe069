"""Cases that fail on purpose, for test_failure_report.py, which runs this file and reads what
the harness prints when a test fails. Not a test of its own: ctest runs only files named test_*.

    TALLYHOP_BINARY=build/test/tallyhop python3 tests/e2e/failing_cases.py
"""

import os

from harness import ShellTestCase, main, page, wait_until

# Set by the self-test, so that the reports it finds are this run's.
MARKER = os.environ.get("TALLYHOP_E2E_FAILING_MARKER", "failing-case")
# Lines already in the shell's log when it starts: a shell that has been talking for long.
EARLIER_LINES = 300


class FailingCases(ShellTestCase):
    def start_tracing_shell(self, reports=1):
        # The test trace makes the shell write lines of its own to stderr: its web process's
        # memory bound, WebRTC, its menu bar, its exit.
        shell = self.start_shell(page(
            "<script>for (let i = 0; i < %d; i++) report('seen', '%s ' + i)</script>"
            % (reports, MARKER)), TALLYHOP_TEST_TRACE="1")
        self.site.wait_report("seen", count=reports)
        wait_until(lambda: "tallyhop-test: menu bar: " in shell.stderr(),
                   what="the shell's trace of its menu bar")
        return shell

    def test_an_assertion_fails(self):
        self.start_tracing_shell()
        self.fail("deliberately")

    def test_a_long_run_errs_in_a_subtest(self):
        with open(os.path.join(self.home, "stderr.log"), "w") as log:
            log.writelines("earlier line %d\n" % i for i in range(EARLIER_LINES))
        self.start_tracing_shell(reports=80)
        with self.subTest(step="after the window"):
            raise RuntimeError("deliberately")

    def test_passes(self):
        self.start_tracing_shell()


if __name__ == "__main__":
    main()
