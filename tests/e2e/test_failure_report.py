"""A failing e2e test tells what broke: the harness prints the end of the shell's stderr and the
page's last reports after the failure, bounded however long the shell talked, and nothing for a
test that passes. Runs failing_cases.py, whose cases fail on purpose, with its homes kept, and
holds what it printed against the shell's own log."""

import json
import os
import shutil
import subprocess
import sys
import unittest
import uuid

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import harness  # noqa: E402  (for its bounds)

FAILED = ("test_a_long_run_errs_in_a_subtest", "test_an_assertion_fails")


def blocks(output):
    """{test name: [lines]} of every block the harness printed after a failure."""
    found, name = {}, None
    for line in output.splitlines():
        if line.startswith("==== ") and line.endswith(" failed: what the shell and the page said ===="):
            name = line.split()[1]
            found[name] = []
        elif name and line == "==== end of %s ====" % name:
            name = None
        elif name:
            found[name].append(line)
    return found


def section(lines, heading_start):
    """The lines after the heading that starts with `heading_start`, up to the next heading."""
    start = next(i for i, line in enumerate(lines) if line.startswith(heading_start))
    end = next((i for i in range(start + 1, len(lines)) if lines[i].startswith("---- ")), len(lines))
    return lines[start], lines[start + 1:end]


class FailureReport(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.marker = uuid.uuid4().hex
        env = dict(os.environ, TALLYHOP_E2E_KEEP="1", TALLYHOP_E2E_FAILING_MARKER=cls.marker)
        run = subprocess.run([sys.executable, os.path.join(HERE, "failing_cases.py")], env=env,
                             stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True,
                             timeout=180)
        cls.status, cls.output = run.returncode, run.stdout
        # One kept home per case, in the order unittest runs them (by name).
        cls.homes = [line.split(" ", 1)[1] for line in cls.output.splitlines()
                     if line.startswith("kept ")]
        cls.blocks = blocks(cls.output)

    @classmethod
    def tearDownClass(cls):
        for home in cls.homes:
            shutil.rmtree(home, ignore_errors=True)

    def shell_log(self, name):
        names = sorted(FAILED + ("test_passes",))
        with open(os.path.join(self.homes[names.index(name)], "stderr.log")) as handle:
            return handle.read().splitlines()

    def setUp(self):
        self.assertNotEqual(self.status, 0, self.output)
        self.assertEqual(len(self.homes), 3, self.output)

    def test_only_the_failed_cases_print_a_block(self):
        self.assertEqual(sorted(self.blocks), list(FAILED), self.output)

    def test_a_failure_prints_the_whole_short_log_and_the_reports(self):
        lines = self.blocks["test_an_assertion_fails"]
        log = self.shell_log("test_an_assertion_fails")
        heading, printed = section(lines, "---- the shell's stderr")
        self.assertIn("all %d lines" % len(log), heading)
        self.assertEqual(printed, log)
        for own in ("tallyhop-test: menu bar: ", "tallyhop-test: webrtc: "):
            self.assertTrue(any(line.startswith(own) for line in printed), own)

        heading, printed = section(lines, "---- the page's reports")
        self.assertIn("all 1", heading)
        self.assertEqual([json.loads(line)["data"] for line in printed], [self.marker + " 0"])

    def test_a_long_log_and_many_reports_print_their_ends(self):
        lines = self.blocks["test_a_long_run_errs_in_a_subtest"]
        log = self.shell_log("test_a_long_run_errs_in_a_subtest")
        self.assertGreater(len(log), harness.FAILURE_STDERR_LINES)
        heading, printed = section(lines, "---- the shell's stderr")
        self.assertIn("the last %d of %d lines" % (harness.FAILURE_STDERR_LINES, len(log)), heading)
        self.assertEqual(printed, log[-harness.FAILURE_STDERR_LINES:])
        self.assertNotIn("earlier line 0", printed)
        self.assertTrue(any(line.startswith("tallyhop-test: menu bar: ") for line in printed))

        heading, printed = section(lines, "---- the page's reports")
        self.assertIn("the last %d of 80" % harness.FAILURE_REPORTS, heading)
        self.assertEqual(len(printed), harness.FAILURE_REPORTS)
        self.assertTrue(all(json.loads(line)["data"].startswith(self.marker) for line in printed))


if __name__ == "__main__":
    unittest.main(verbosity=2)
